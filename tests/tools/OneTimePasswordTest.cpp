/*
 * Tests time-based codes from the bottom up: the generator for a bare counter, the model that
 * reads keys from addresses or plain secrets and turns time into a counter, and the ticking that
 * keeps observers up to date. Expected codes come from the published RFC 4226 and RFC 6238 tables.
 * The model is one shared instance and the clock can be set by hand, so the ticking tests fix the
 * time first, move it in exact steps and let the event loop run after each, then detach their
 * observers before the next test.
 */
#include "foundation/Base32Codec.h"
#include "platform/Clock.h"
#include "support/TestEnvironment.h"
#include "tools/OTPGenerator.h"
#include "tools/OneTimePasswordModel.h"

#include <gtest/gtest.h>

namespace {
// The RFC test keys are as long as the output of their hash: 20, 32 and 64 bytes. The codes in the
// tables hold only for these lengths.
const QByteArray sha1Key("12345678901234567890");
const QByteArray sha256Key("12345678901234567890123456789012");
const QByteArray sha512Key("1234567890123456789012345678901234567890123456789012345678901234");

std::optional<OneTimePasswordSecretKey> parse(const QString &text) {
    return OneTimePasswordModel::instance().secretKeyFromString(text);
}
} // namespace

TEST(OTPGenerator, ReproducesTheRfc4226Values) {
    // The position in the array is the counter, from 0 to 9.
    const char *expected[] = {"755224", "287082", "359152", "969429", "338314",
                              "254676", "287922", "162583", "399871", "520489"};
    const auto generator = OTPGenerator::create(sha1Key, OTPGenerator::defaultAlgorithm(), 6);
    // A refused algorithm or digit count makes create return nothing, and the calls below would
    // then dereference an empty result.
    ASSERT_TRUE(generator);
    for (quint64 counter = 0; counter < 10; ++counter)
        EXPECT_EQ(generator->generateOTPForCounter(counter), QLatin1String(expected[counter])) << counter;
}

TEST(OTPGenerator, ReproducesTheRfc6238ValuesForSha256AndSha512) {
    struct Case {
        qint64 time;
        const char *sha256;
        const char *sha512;
    };
    const Case cases[] = {
        {59, "46119246", "90693936"},         {1111111109, "68084774", "25091201"},
        {1111111111, "67062674", "99943326"}, {1234567890, "91819424", "93441116"},
        {2000000000, "90698825", "38618901"}, {20000000000, "77737706", "47863826"},
    };
    const auto sha256 = OTPGenerator::create(sha256Key, QStringLiteral("SHA256"), 8);
    const auto sha512 = OTPGenerator::create(sha512Key, QStringLiteral("SHA512"), 8);
    ASSERT_TRUE(sha256 && sha512);
    for (const Case &c : cases) {
        // The counter is the number of whole 30-second steps: 59 gives 1. The times 1111111109 and
        // 1111111111 lie two seconds apart but fall in steps 37037036 and 37037037, so their codes
        // differ.
        EXPECT_EQ(sha256->generateOTPForCounter(quint64(c.time / 30)), QLatin1String(c.sha256)) << c.time;
        EXPECT_EQ(sha512->generateOTPForCounter(quint64(c.time / 30)), QLatin1String(c.sha512)) << c.time;
    }
}

TEST(OTPGenerator, AcceptsOnlyTheExactAlgorithmNamesAndSixToEightDigits) {
    EXPECT_TRUE(OTPGenerator::create(sha1Key, QStringLiteral("MD5"), 7));
    // Names are compared exactly, including case and hyphen. Digit counts are tried just outside
    // both ends of the range, at 5 and 9.
    EXPECT_FALSE(OTPGenerator::create(sha1Key, QStringLiteral("sha1"), 6));
    EXPECT_FALSE(OTPGenerator::create(sha1Key, QStringLiteral("SHA-1"), 6));
    EXPECT_FALSE(OTPGenerator::create(sha1Key, QStringLiteral("SHA1"), 5));
    EXPECT_FALSE(OTPGenerator::create(sha1Key, QStringLiteral("SHA1"), 9));
}

TEST(OTPGenerator, Md5CodesStayInsideTheShortMac) {
    // A 16-byte MAC with a large offset nibble must not be read past its end; every counter gives a
    // stable code of the right length.
    const auto generator = OTPGenerator::create(sha1Key, QStringLiteral("MD5"), 8);
    ASSERT_TRUE(generator);
    // Four bytes are taken at an offset of 0 to 15, and in 16 bytes only offsets up to 12 leave
    // room for them. Running many counters makes the offsets 13 to 15 very likely to occur.
    for (quint64 counter = 0; counter < 64; ++counter) {
        const QString code = generator->generateOTPForCounter(counter);
        EXPECT_EQ(code.size(), 8);
        // Asking twice would show up a code that depends on stray memory.
        EXPECT_EQ(code, generator->generateOTPForCounter(counter));
    }
}

TEST(OneTimePasswordModel, KstoolReproducesTheRfc6238Sha1Values) {
    // The address names no algorithm, so this also checks that SHA-1 is the default.
    const QString address =
        QStringLiteral("otpauth://totp/ACME:alice?secret=%1&digits=8").arg(Base32Codec::base32StringFromData(sha1Key));
    const std::pair<const char *, const char *> cases[] = {
        {"59", "94287082"},         {"1111111109", "07081804"}, {"1111111111", "14050471"},
        {"1234567890", "89005924"}, {"2000000000", "69279037"}, {"20000000000", "65353130"},
    };
    for (const auto &[time, code] : cases) {
        const ProcessResult result =
            runKstool({QStringLiteral("otp"), address, QStringLiteral("--time"), QString::fromUtf8(time)});
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        EXPECT_EQ(result.out.trimmed(), QByteArray(code)) << time;
    }
    // A bare secret gives the 6-digit SHA-1 code.
    const ProcessResult bare = runKstool({QStringLiteral("otp"), QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"),
                                          QStringLiteral("--time"), QStringLiteral("59")});
    // Same key and time as the first case above, so the code is the last six digits of 94287082: a
    // shorter code is the same number cut to fewer decimal digits.
    EXPECT_EQ(bare.out.trimmed(), QByteArray("287082"));
}

TEST(OneTimePasswordModel, ReadsOtpauthAddressesByTheirExactSchemeHostAndItems) {
    const QString secret = QStringLiteral("GEZDGNBVGY3TQOJQ");
    struct Case {
        QString text;
        bool hasKey;
        const char *algorithm;
        qint64 digits;
    };
    // A digit count of 7 or one that is not a number falls back to 6, even though the generator
    // itself takes 7. Empty repeats of an item do not override an earlier value. The algorithm is
    // kept as written, even in a form the generator refuses. A host other than lower-case totp, or
    // a missing or empty secret, gives no key at all.
    const Case cases[] = {
        {QStringLiteral("otpauth://totp/A:b?secret=%1&digits=8&algorithm=SHA256&issuer=A&period=60").arg(secret), true,
         "SHA256", 8},
        {QStringLiteral("otpauth://totp/A?secret=%1&digits=7").arg(secret), true, "SHA1", 6},
        {QStringLiteral("otpauth://totp/A?secret=%1&digits=eight").arg(secret), true, "SHA1", 6},
        {QStringLiteral("otpauth://totp/A?digits=8&secret=%1&digits=&algorithm=").arg(secret), true, "SHA1", 8},
        {QStringLiteral("otpauth://totp/A?secret=%1&algorithm=sha1").arg(secret), true, "sha1", 6},
        {QStringLiteral("otpauth://hotp/A?secret=%1&counter=1").arg(secret), false, "", 0},
        {QStringLiteral("otpauth://TOTP/A?secret=%1").arg(secret), false, "", 0},
        {QStringLiteral("otpauth://totp/A?issuer=A"), false, "", 0},
        {QStringLiteral("otpauth://totp/A?secret="), false, "", 0},
    };
    for (const Case &c : cases) {
        const auto key = parse(c.text);
        // Has to stop the test on a mismatch, since the lines below dereference the key.
        ASSERT_EQ(key.has_value(), c.hasKey) << qPrintable(c.text);
        if (!key)
            continue;
        EXPECT_EQ(*key->secret(), QByteArray("1234567890")) << qPrintable(c.text);
        EXPECT_EQ(key->algorithm(), QLatin1String(c.algorithm)) << qPrintable(c.text);
        EXPECT_EQ(key->digits(), c.digits) << qPrintable(c.text);
    }
}

TEST(OneTimePasswordModel, GivesCodesOnlyForAcceptedKeys) {
    const OneTimePasswordModel &model = OneTimePasswordModel::instance();
    // Reading the address succeeds and only the request for a code fails, so callers must handle a
    // valid key without a code.
    const auto lowerCase = parse(QStringLiteral("otpauth://totp/A?secret=GEZDGNBV&algorithm=sha1"));
    ASSERT_TRUE(lowerCase);
    EXPECT_FALSE(model.passcodeForSecretKey(*lowerCase));

    const auto sha256 = parse(QStringLiteral("otpauth://totp/A?secret=%1&digits=8&algorithm=SHA256")
                                  .arg(Base32Codec::base32StringFromData(sha256Key)));
    ASSERT_TRUE(sha256);
    // The model takes milliseconds: 59000 is step 1, the 59-second row of the SHA-256 table.
    EXPECT_EQ(model.passcodeForSecretKey(*sha256, 59000), QStringLiteral("46119246"));

    // Nothing of the alphabet: the empty key, which still gives a code.
    const auto empty = parse(QStringLiteral("!!!"));
    // Unlike an address with an empty secret, which is refused, plain text with nothing decodable
    // is accepted.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->secret()->isEmpty());
    const auto code = model.passcodeForSecretKey(*empty, 0);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size(), 6);
}

TEST(OneTimePasswordModel, UsesThirtySecondStepsOfTheClock) {
    // A step includes its first millisecond and ends just before the next: 29999 still belongs to
    // step 0. The start time is the inverse, 2 × 30000 = 60000.
    EXPECT_EQ(OneTimePasswordModel::counterAtTime(29999), 0);
    EXPECT_EQ(OneTimePasswordModel::counterAtTime(30000), 1);
    EXPECT_EQ(OneTimePasswordModel::counterStartTime(2), 60000);
    Clock::setManual(59000);
    const auto key = parse(Base32Codec::base32StringFromData(sha1Key));
    ASSERT_TRUE(key);
    // No time is passed, so the model reads the clock set above.
    EXPECT_EQ(OneTimePasswordModel::instance().passcodeForSecretKey(*key), QStringLiteral("287082"));
}

namespace {
// Keeps every announced phase in order and counts the changes, so tests can check both how often
// and with what value they were told.
class RecordingObserver : public OneTimePasswordModelObserver {
public:
    void oneTimePasswordCountdownWithPhase(double phase) override { m_phases.push_back(phase); }
    void oneTimePasswordCounterDidChange() override { ++m_changes; }
    std::vector<double> m_phases;
    int m_changes = 0;
};

class OneTimePasswordTick : public ::testing::Test {
protected:
    // A whole multiple of the step length, so each test begins exactly on a step boundary with the
    // full countdown ahead.
    static constexpr qint64 stepStart = 1000 * OneTimePasswordModel::stepMs;

    void SetUp() override { Clock::setManual(stepStart); }

    void TearDown() override {
        // Let the pending tick find no observers, so the next test starts idle.
        // Adding prunes the holders of released observers.
        auto pruner = std::make_shared<RecordingObserver>();
        OneTimePasswordModel::instance().addObserver(pruner);
        OneTimePasswordModel::instance().removeObserver(pruner.get());
        // The model outlives the fixture, so observers still registered here would keep its
        // ticking busy during the next test.
        for (const auto &observer : m_observers)
            OneTimePasswordModel::instance().removeObserver(observer.get());
        tick(100);
        tick(100);
    }

    // The fixture keeps one reference and the caller gets another; an observer is released only
    // when both are gone.
    std::shared_ptr<RecordingObserver> observe() {
        m_observers.push_back(std::make_shared<RecordingObserver>());
        OneTimePasswordModel::instance().addObserver(m_observers.back());
        return m_observers.back();
    }

    // The clock must move before the event loop runs, so that the model's pending work sees the
    // new time. The short real wait only lets that work run; the phase follows the manual clock.
    static void tick(qint64 ms) {
        Clock::advance(ms);
        spinEventLoop(30);
    }

    std::vector<std::shared_ptr<RecordingObserver>> m_observers;
};
} // namespace

TEST_F(OneTimePasswordTick, AnnouncesTheStepAndCountsItDownByTenthsOfASecond) {
    const auto observer = observe();
    spinEventLoop(30);
    // The first announcement comes from the event loop and reports a change plus the full phase,
    // so a new observer does not wait for the next step.
    EXPECT_EQ(observer->m_changes, 1);
    ASSERT_EQ(observer->m_phases.size(), 1u);
    EXPECT_DOUBLE_EQ(observer->m_phases.back(), 1.0);

    tick(100);
    EXPECT_EQ(observer->m_phases.size(), 2u);
    // The phase is the remaining share of the step: after 100 ms, 29900 of 30000 are left.
    EXPECT_DOUBLE_EQ(observer->m_phases.back(), 29900.0 / 30000.0);

    // The last tick of the step, then the new step.
    tick(29899);
    // 100 + 29899 = 29999 ms have passed, so 1 ms is left and the counter has not moved. The next
    // millisecond starts a new step and sets the phase back to 1.
    EXPECT_EQ(observer->m_changes, 1);
    EXPECT_DOUBLE_EQ(observer->m_phases.back(), 1.0 / 30000.0);
    tick(1);
    EXPECT_EQ(observer->m_changes, 2);
    EXPECT_DOUBLE_EQ(observer->m_phases.back(), 1.0);
}

TEST_F(OneTimePasswordTick, AddingAnObserverAnnouncesAChangeToEveryoneWithinTheStep) {
    const auto first = observe();
    spinEventLoop(30);
    ASSERT_EQ(first->m_changes, 1);
    const auto second = observe();
    OneTimePasswordModel::instance().addObserver(second); // held once
    tick(100);
    // Only 100 ms have passed, so the counter is the same; the second change is due to the new
    // observer alone. That observer was added twice yet hears one change.
    EXPECT_EQ(first->m_changes, 2);
    EXPECT_EQ(second->m_changes, 1);
}

TEST_F(OneTimePasswordTick, ReleasedOrRemovedObserversHearNothingMore) {
    auto released = observe();
    const auto removed = observe();
    spinEventLoop(30);
    const size_t heard = removed->m_phases.size();
    ASSERT_EQ(heard, 1u);

    std::weak_ptr<RecordingObserver> watch = released;
    // The first entry is the observer created first. Its reference in the fixture and the local
    // one both have to go before it can be destroyed.
    m_observers.erase(m_observers.begin());
    released.reset();
    // Shows that the model holds no owning reference: an observer can vanish without being
    // removed, and the next tick has to cope with that.
    EXPECT_TRUE(watch.expired());
    OneTimePasswordModel::instance().removeObserver(removed.get());
    tick(100);
    EXPECT_EQ(removed->m_phases.size(), heard);
}
