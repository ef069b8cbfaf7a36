#pragma once

// The platform's network information (NetworkManager on Linux) as Reachability's answer: the
// composition root plugs isReachable() into Reachability::platformSeam. When the platform cannot
// tell, the answer is yes.
class NetworkReachability {
public:
    // Any thread; the first call starts following the platform's reports on the main thread.
    static bool isReachable();
};
