#!/usr/bin/env python3
"""Looks for secrets in the memory of a running process, the way a core dump would show them.

Usage: memscan.py PID SECRET...
Reads every readable mapping of /proc/PID/mem (heap, stacks, anonymous and file-backed writable
pages; what a core dump holds) and searches each secret as UTF-8 and as UTF-16LE. Prints one line
per hit (secret index, encoding, mapping, offset) and exits 1 when anything is found, 0 when nothing
is, 2 when the memory cannot be read at all (no ptrace rights over the process).
"""
import re
import sys

CHUNK = 1 << 24


def mappings(pid):
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            parts = line.split(maxsplit=5)
            start, end = (int(x, 16) for x in parts[0].split("-"))
            perms = parts[1]
            name = parts[5].strip() if len(parts) > 5 else "[anonymous]"
            # Read-only file pages are the files themselves; the secrets cannot be in them, and
            # [vvar] and guard pages refuse reads.
            if "r" not in perms or "w" not in perms or name in ("[vvar]", "[vsyscall]"):
                continue
            yield start, end, name


def main():
    pid = int(sys.argv[1])
    secrets = [s.encode("utf-8") for s in sys.argv[2:]]
    needles = []
    for index, secret in enumerate(secrets):
        needles.append((index, "utf-8", secret))
        needles.append((index, "utf-16le", secret.decode("utf-8").encode("utf-16le")))
    longest = max(len(n[2]) for n in needles)
    hits = 0
    readable = 0
    with open(f"/proc/{pid}/mem", "rb", buffering=0) as mem:
        for start, end, name in mappings(pid):
            tail = b""
            offset = start
            while offset < end:
                size = min(CHUNK, end - offset)
                try:
                    mem.seek(offset)
                    data = mem.read(size)
                except OSError:
                    break
                readable += 1
                window = tail + data
                base = offset - len(tail)
                for index, encoding, needle in needles:
                    for match in re.finditer(re.escape(needle), window):
                        hits += 1
                        print(f"secret {index} ({encoding}) in {name} at {base + match.start():#x}")
                tail = window[-(longest - 1):] if longest > 1 else b""
                offset += size
    if readable == 0:
        print("memory of the process is not readable", file=sys.stderr)
        return 2
    return 1 if hits else 0


if __name__ == "__main__":
    sys.exit(main())
