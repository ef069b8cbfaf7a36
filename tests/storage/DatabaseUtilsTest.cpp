/*
 * Checks database files end to end, from their names through compression and encryption to the
 * bytes on disk. A save deflates the document, encrypts it into a container and replaces the old
 * file by way of a temporary one; a load runs the same stages backwards, and each failing stage
 * has its own storage error code with the cause attached beneath it. The tests enter this chain at
 * several points, building containers or raw streams by hand where a normal save would refuse
 * them. The storage functions take bare file names and resolve them against one process-wide
 * documents folder, which the fixture points at a fresh temporary folder before each test. The
 * manual clock is process-wide too, so tests that depend on dates or ages set it themselves.
 */
#include "storage/DatabaseUtils.h"
#include "foundation/Compression.h"
#include "foundation/XParser.h"
#include "foundation/XWriter.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "storage/DatabaseCipher.h"
#include "storage/StorageConstants.h"
#include "support/FileMode.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

namespace {

class DatabaseFiles : public testing::Test {
protected:
    // The folder set here is global, so it must be set again for each test: one test below
    // redirects it to a path that cannot exist.
    void SetUp() override { Paths::setDocumentsDirectory(m_dir.path()); }

    // ASSERT_TRUE needs a void function, and on failure it leaves only this helper, not the
    // calling test. The QFile closes when it goes out of scope, so the bytes are on disk for the
    // next call.
    void writeFile(const QString &name, const QByteArray &bytes) {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty, the same as an empty one. The comparisons with
    // an earlier copy therefore rely on that copy having content.
    QByteArray readFile(const QString &name) {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Each test has its own fixture object, so this folder and its contents are deleted when the
    // test ends.
    QTemporaryDir m_dir;
};

// Gives 2042 bytes: a 21-byte declaration, 10 and 11 bytes of tags and 2000 letters. The long run
// makes it compress strongly, and its small size keeps it well below the size limits tested
// further down.
QByteArray document() {
    return QByteArray("<?xml version=\"1.0\"?><database>") + QByteArray(2000, 'x') + "</database>";
}

// A gzip stream, as an older or foreign writer might have produced it.
QByteArray gzip(const QByteArray &data) {
    z_stream stream{};
    // Window bits of 31 mean 15, the largest window, plus 16, which asks zlib for a gzip header
    // and trailer instead of its own.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest possible output, so the single Z_FINISH call below can
    // complete the stream without a loop.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer was sized for the worst case, so it is cut to the bytes really written. This
    // reads the stream's counter and so comes before deflateEnd.
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

TEST(DatabaseFileNames, ValidationFollowsTheNameRules) {
    struct Case {
        const char *fileName;
        bool valid;
    };
    // The names are UTF-8. In the third one the letters b and e are written as \x62 and \x65
    // because a hex escape takes in every hex digit after it: a plain "be" would become part of
    // \x9c. Letters of other scripts and spaces are valid in a name; a second dot, underscore,
    // hyphen, tab or different case in the prefix is not.
    for (const Case &c :
         {Case{"Kestrova.db", true}, Case{"KestrovaWork 2.db", true},
          Case{"Kestrova\xc3\x9c\x62\x65rsicht \xe6\x97\xa5\xe8\xa8\x98.db", true}, Case{"Kestrova.db.bak", false},
          Case{"KestrovaA.b.db", false}, Case{"KestrovaA.cfg", false}, Case{"kestrova.db", false},
          Case{"KESTROVA.db", false}, Case{"1709251200_12345.db", false}, Case{"KestrovaA_B.db", false},
          Case{"KestrovaA-B.db", false}, Case{"KestrovaA\tB.db", false}}) {
        EXPECT_EQ(DatabaseUtils::validateDatabaseFileName(QString::fromUtf8(c.fileName)), c.valid) << c.fileName;
    }
    // An empty suffix is valid and stands for the plain Kestrova.db, as the name functions below
    // confirm in both directions.
    EXPECT_TRUE(DatabaseUtils::validateFileNameSuffix(QString()));
    EXPECT_FALSE(DatabaseUtils::validateFileNameSuffix(QStringLiteral("a/b")));
    EXPECT_FALSE(DatabaseUtils::validateFileNameSuffix(QString::fromUtf8("emoji \xf0\x9f\x94\x91")));
    // A temporary name must fail validation, or a half-written save could be taken for a database.
    EXPECT_FALSE(DatabaseUtils::validateDatabaseFileName(DatabaseUtils::temporaryFileName()));

    EXPECT_EQ(DatabaseUtils::databaseFileNameForName(QString()), QStringLiteral("Kestrova.db"));
    EXPECT_EQ(DatabaseUtils::configFileNameForName(QStringLiteral("Work")), QStringLiteral("KestrovaWork.cfg"));
    EXPECT_EQ(DatabaseUtils::suffixOfFileName(QStringLiteral("Kestrova.db")), QString());
    EXPECT_EQ(DatabaseUtils::suffixOfFileName(QStringLiteral("KestrovaWork.cfg")), QStringLiteral("Work"));
    EXPECT_TRUE(DatabaseUtils::temporaryFileName().contains(QRegularExpression(QStringLiteral("^\\d+_\\d+\\.db$"))));
}

TEST(DatabaseFileNames, DatedNamesSplitAtTheLastDot) {
    // Noon keeps the expected day well away from midnight, where a small shift in time would
    // change the date in the name.
    Clock::setManual(QDateTime(QDate(2024, 3, 5), QTime(12, 0)).toMSecsSinceEpoch());
    EXPECT_EQ(DatabaseUtils::fileNameWithDate(QStringLiteral("Kestrova.db")), QStringLiteral("Kestrova_2024-03-05.db"));
    // A number given as second argument follows the date in brackets, so several copies from one
    // day can have different names. Without the argument no brackets appear.
    EXPECT_EQ(DatabaseUtils::fileNameWithDate(QStringLiteral("Kestrova.db"), 2),
              QStringLiteral("Kestrova_2024-03-05(2).db"));
    // With no dot there is no extension to keep at the end, so the date is simply appended.
    EXPECT_EQ(DatabaseUtils::fileNameWithDate(QStringLiteral("notes")), QStringLiteral("notes_2024-03-05"));
    EXPECT_EQ(DatabaseUtils::fileNameWithDate(QStringLiteral("a.b.db"), 1), QStringLiteral("a.b_2024-03-05(1).db"));
}

TEST_F(DatabaseFiles, ListingTakesDatabaseFilesOfTheTopLevelOnlySorted) {
    // KestrovaB.db is created before the others, so the sorted result cannot come from creation
    // order. The config files, the temporary name and other.db must all drop out.
    for (const char *name : {"KestrovaB.db", "KestrovaB.cfg", "Kestrova.db", "KestrovaA.db", "KestrovaA.cfg",
                             "1709251200_4242.db", "other.db"})
        writeFile(QLatin1String(name), "x");
    // The subfolder has to exist first, since opening a QFile for writing does not create folders.
    QDir(m_dir.path()).mkpath(QStringLiteral("backups"));
    writeFile(QStringLiteral("backups/KestrovaC.db"), "x");
    EXPECT_EQ(
        DatabaseUtils::listDatabases(),
        QStringList({QStringLiteral("Kestrova.db"), QStringLiteral("KestrovaA.db"), QStringLiteral("KestrovaB.db")}));
}

TEST_F(DatabaseFiles, SmallFileOperations) {
    writeFile(QStringLiteral("KestrovaA.db"), "12345");
    writeFile(QStringLiteral("KestrovaB.db"), "x");
    EXPECT_TRUE(DatabaseUtils::fileExists(QStringLiteral("KestrovaA.db")));
    EXPECT_EQ(DatabaseUtils::sizeOfFile(QStringLiteral("KestrovaA.db")), 5);
    // A missing file has size 0, just like an empty one, so the size alone does not show whether a
    // file exists. The modification time does, by being an empty optional.
    EXPECT_EQ(DatabaseUtils::sizeOfFile(QStringLiteral("missing.db")), 0);
    EXPECT_TRUE(DatabaseUtils::fileModificationTime(QStringLiteral("KestrovaA.db")).has_value());
    EXPECT_FALSE(DatabaseUtils::fileModificationTime(QStringLiteral("missing.db")).has_value());

    // Renaming onto an existing file is refused and leaves the target's content alone, so a rename
    // cannot destroy another database.
    EXPECT_FALSE(DatabaseUtils::renameFrom(QStringLiteral("KestrovaA.db"), QStringLiteral("KestrovaB.db")));
    EXPECT_EQ(readFile(QStringLiteral("KestrovaB.db")), "x");
    EXPECT_TRUE(DatabaseUtils::renameFrom(QStringLiteral("KestrovaA.db"), QStringLiteral("KestrovaC.db")));
    EXPECT_FALSE(DatabaseUtils::fileExists(QStringLiteral("KestrovaA.db")));
    DatabaseUtils::deleteFile(QStringLiteral("KestrovaC.db"));
    // The second call finds nothing to delete and must pass quietly.
    DatabaseUtils::deleteFile(QStringLiteral("KestrovaC.db"));
    EXPECT_FALSE(DatabaseUtils::fileExists(QStringLiteral("KestrovaC.db")));
}

TEST_F(DatabaseFiles, SaveThenLoadGivesTheDocumentBackAndAWrongPasswordLeavesTheFile) {
    const QString name = QStringLiteral("Kestrova.db");
    Error error;
    ASSERT_TRUE(DatabaseUtils::saveDatabaseToFile(name, document(), QStringLiteral("secret"), &error))
        << error.toString().toStdString();
    // Only the owner may read and write the file.
    EXPECT_EQ(fileMode(m_dir.filePath(name)), 0600);
    EXPECT_TRUE(DatabaseCipher::checkFileMagic(m_dir.filePath(name)));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{name}); // no temporary file left

    EXPECT_EQ(DatabaseUtils::loadDatabaseFromFile(name, QStringLiteral("secret"), &error), document());

    const QByteArray before = readFile(name);
    // The password differs only in the case of its first letter. The error must come from
    // decryption, before any inflating, so that a wrong password can be told from a damaged
    // document.
    EXPECT_FALSE(DatabaseUtils::loadDatabaseFromFile(name, QStringLiteral("Secret"), &error));
    EXPECT_EQ(error.code, Storage::ErrorCode::DecryptFailed);
    EXPECT_EQ(readFile(name), before);

    // Saving again replaces the file whole.
    ASSERT_TRUE(DatabaseUtils::saveDatabaseToFile(name, "<database/>", QStringLiteral("new"), &error));
    EXPECT_EQ(DatabaseUtils::loadDatabaseFromFile(name, QStringLiteral("new"), &error), QByteArray("<database/>"));
}

TEST_F(DatabaseFiles, LoadFailuresCarryTheirCodes) {
    Error error;
    EXPECT_FALSE(DatabaseUtils::loadDatabaseFromFile(QStringLiteral("KestrovaNone.db"), QStringLiteral("pw"), &error));
    EXPECT_EQ(error.domain, Storage::errorDomain);
    EXPECT_EQ(error.code, Storage::ErrorCode::ReadFailed);
    // The storage error says which stage failed; the underlying error carries the cause of that
    // failure.
    EXPECT_TRUE(error.underlying);

    // A valid container around bytes that are not a compressed stream.
    const QByteArray notCompressed = *DatabaseCipher::encryptedData("plain text", QStringLiteral("pw"), nullptr);
    // The password is right, so decryption succeeds and the failure has to come from the next
    // stage. Loading from data skips the file system altogether.
    EXPECT_FALSE(DatabaseUtils::loadDatabaseFromData(notCompressed, QStringLiteral("pw"), &error));
    EXPECT_EQ(error.code, Storage::ErrorCode::InflateFailed);
    ASSERT_TRUE(error.underlying);
    EXPECT_EQ(error.underlying->domain, Compression::errorDomain);

    // A compressed stream cut short.
    const QByteArray cut = Compression::deflate(document(), nullptr)->chopped(8);
    // The last eight bytes of a zlib stream are its four-byte checksum and the final four bytes of
    // compressed data. Without them the stream never reaches its end, and the load must fail
    // rather than return the part it could inflate.
    EXPECT_FALSE(DatabaseUtils::loadDatabaseFromData(*DatabaseCipher::encryptedData(cut, QStringLiteral("pw"), nullptr),
                                                     QStringLiteral("pw"), &error));
    EXPECT_EQ(error.code, Storage::ErrorCode::InflateFailed);
}

TEST_F(DatabaseFiles, AGzipPayloadInsideAContainerLoads) {
    // The container encrypts whatever bytes it is given, so the gzip payload gets through to the
    // inflating step, which has to recognise the format by itself.
    const QByteArray container = *DatabaseCipher::encryptedData(gzip(document()), QStringLiteral("pw"), nullptr);
    Error error;
    EXPECT_EQ(DatabaseUtils::loadDatabaseFromData(container, QStringLiteral("pw"), &error), document())
        << error.toString().toStdString();
}

TEST(Compression, InflateStopsAtTheSizeCapAndRefusesGarbage) {
    const QByteArray big(1 << 20, 'a');
    const QByteArray packed = *Compression::deflate(big, nullptr);
    EXPECT_LT(packed.size(), 4096);
    EXPECT_EQ(Compression::inflate(packed, nullptr), big);
    Error error;
    // The third argument caps the output. The stream is sound, but its 1 MiB exceeds 1000 bytes,
    // so the result is an error and not a truncated array.
    EXPECT_FALSE(Compression::inflate(packed, &error, 1000));
    EXPECT_EQ(error.domain, Compression::errorDomain);
    EXPECT_FALSE(Compression::inflate(QByteArray(), nullptr));
    // 78 9c is a valid zlib header, so the refusal has to come from the data after it. The space
    // announces a stored block, whose length "ga" would have to be the bitwise complement of "rb"
    // and is not.
    EXPECT_FALSE(Compression::inflate(QByteArray("\x78\x9c garbage"), nullptr));
    // An empty document still makes a stream with header and trailer, and it inflates to an empty
    // array. That differs from the empty input above, which is no stream at all and gives no
    // value.
    EXPECT_EQ(Compression::inflate(*Compression::deflate(QByteArray(), nullptr), nullptr), QByteArray());
}

// A large document is deflated a block at a time on several cores; the joined stream must inflate to
// the document at every length around the block boundaries, whatever slices the writer hands over,
// and compress about as well as one pass (each block sees the text before it).
TEST(Compression, ADocumentDeflatedInBlocksInflatesWhole) {
    QByteArray text;
    // Multiplying by a large constant and taking the remainder gives scattered but repeatable
    // numbers, so the text has both repeated markup and changing content. It ends just above 3
    // MiB, which reaches past the third block boundary.
    for (int i = 0; text.size() < (3 << 20) + 100; ++i)
        text += "<card title=\"site " + QByteArray::number(qint64(i) * 2654435761u % 100003) + "\"/>";
    constexpr qsizetype block = 1 << 20;
    // The lengths are one block exactly, one byte more, one byte less than two blocks, two blocks,
    // five bytes more, and the whole text.
    for (const qsizetype size : {block, block + 1, 2 * block - 1, 2 * block, 2 * block + 5, text.size()}) {
        const QByteArray document = text.left(size);
        const std::optional<QByteArray> whole = Compression::deflate(document, nullptr);
        ASSERT_TRUE(whole);
        EXPECT_EQ(Compression::inflate(*whole, nullptr), document) << size;
        qsizetype handed = 0;
        // This overload calls the given function with a sink to write into, so the document need
        // not lie in one piece. It reports the total number of bytes received through its second
        // argument.
        const std::optional<QByteArray> sliced = Compression::deflate(
            [&](const Compression::Sink &sink) {
                // 7777 does not divide the block size, so slices straddle the boundaries: 134
                // slices make 1042118 bytes, and the first boundary falls 6458 bytes into the next
                // one. qMin shortens the last slice to what is left.
                for (qsizetype at = 0; at < document.size(); at += 7777)
                    sink(document.constData() + at, qMin<qsizetype>(7777, document.size() - at));
            },
            &handed, nullptr);
        EXPECT_EQ(handed, document.size());
        // The output must be identical byte for byte, so neither the slicing nor the timing of the
        // threads may affect where blocks are cut.
        EXPECT_EQ(sliced, whole) << size;
    }
    // One plain zlib pass over the same text gives the size to compare with. Blocks may cost at
    // most one percent more.
    z_stream stream{};
    deflateInit(&stream, Z_DEFAULT_COMPRESSION);
    const uLong onePass = [&] {
        QByteArray out(qsizetype(deflateBound(&stream, uLong(text.size()))), Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef *>(text.data());
        stream.avail_in = uInt(text.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        ::deflate(&stream, Z_FINISH);
        // The counter is read here, while the stream is still open; deflateEnd follows outside the
        // lambda.
        return stream.total_out;
    }();
    deflateEnd(&stream);
    EXPECT_LT(double(Compression::deflate(text, nullptr)->size()), double(onePass) * 1.01);
}

// A deflate bomb (a hostile cloud copy, say) compresses about 1000 times: it fails at a limit
// proportional to its own size, long before the absolute cap.
TEST(Compression, InflateStopsABombAtAHundredTimesItsSize) {
    const QByteArray zeros(64 << 20, '\0');
    const QByteArray bomb = *Compression::deflate(zeros, nullptr);
    // Makes sure that the floor is the limit in force. At about a thousand to one, 64 MiB packs to
    // some 65 KB, and a hundred times that is only about 6.5 MB.
    ASSERT_LT(bomb.size() * Compression::maxInflateRatio, Compression::inflateFloor);
    Error error;
    EXPECT_FALSE(Compression::inflate(bomb, &error));
    EXPECT_EQ(error.domain, Compression::errorDomain);
    // Passing the size limit is reported as Z_MEM_ERROR, which sets it apart from the Z_DATA_ERROR
    // of a damaged stream.
    EXPECT_EQ(error.code, Z_MEM_ERROR);

    // A document at the usual ratio inflates whole, past the floor.
    QByteArray text;
    for (int i = 0; text.size() < (20 << 20); ++i)
        text += QByteArray::number(qint64(i) * 2654435761u % 1000003) + ' ';
    const QByteArray packed = *Compression::deflate(text, nullptr);
    // Confirms that the text compresses less than a hundred times, so the ratio allows its full
    // size and the next check does not depend on the floor.
    ASSERT_GT(packed.size(), text.size() / Compression::maxInflateRatio);
    EXPECT_EQ(Compression::inflate(packed, nullptr), text);
}

// The check of a zlib stream is computed outside zlib: it must be zlib's, at every length around the
// sixteen-byte steps and the runs between reductions, from any starting value, and a stream whose
// data or check was changed must be refused, in either format.
TEST(Compression, AdlerChecksumMatchesZlibsAndGuardsTheStream) {
    QByteArray bytes(70000, Qt::Uninitialized);
    // A fixed seed gives the same bytes on each run. The unsigned multiplication wraps by design,
    // and the top byte is used because the low bits of such a generator repeat quickly.
    quint32 seed = 12345;
    for (char &byte : bytes) {
        seed = seed * 1103515245 + 12345;
        byte = char(seed >> 24);
    }
    // The replacement has the same length as the part it replaces, so the buffer stays at 70000
    // bytes. 11104 is twice 5552, the number of bytes zlib adds up before it must reduce its
    // 32-bit sums.
    bytes.replace(20000, 11104, QByteArray(11104, '\xff')); // the largest sums
    // 1 is the checksum's normal start. In 0xfff0fff0 both halves are 65520, the largest remainder
    // modulo 65521, which brings the sums closest to overflow.
    for (const quint32 start : {1u, 0xfff0fff0u, 0x12345678u}) {
        for (const qsizetype size : {0, 1, 15, 16, 17, 31, 5551, 5552, 5553, 5568, 11104, 11105, 70000}) {
            // Over the run of 0xFF bytes, and up to the buffer's very end.
            for (const qsizetype from : {qMin<qsizetype>(20000, bytes.size() - size), bytes.size() - size}) {
                // With size 11104 the first start covers exactly the 0xFF bytes and the second is
                // 58896. With size 70000 both starts are 0.
                const auto *data = reinterpret_cast<const Bytef *>(bytes.constData() + from);
                EXPECT_EQ(Compression::adler32(start, reinterpret_cast<const char *>(data), size_t(size)),
                          quint32(::adler32(start, data, uInt(size))))
                    << "size " << size << " from " << from << " starting at " << start;
            }
        }
    }

    const QByteArray packed = *Compression::deflate(bytes, nullptr);
    EXPECT_EQ(Compression::inflate(packed, nullptr), bytes);
    QByteArray badCheck = packed;
    // A zlib stream ends with its checksum, so this flips one bit of the check and leaves the
    // compressed data intact.
    badCheck[badCheck.size() - 1] = char(badCheck[badCheck.size() - 1] ^ 1);
    Error error;
    EXPECT_FALSE(Compression::inflate(badCheck, &error));
    EXPECT_EQ(error.code, Z_DATA_ERROR);
    // The same bytes with trailing data after the stream still check the stream's own trailer.
    EXPECT_EQ(Compression::inflate(packed + "tail", nullptr), bytes);
    EXPECT_FALSE(Compression::inflate(badCheck + "tail", nullptr));
    QByteArray badGzip = gzip(bytes);
    // A gzip trailer is a four-byte CRC-32 followed by a four-byte length, so the fifth byte from
    // the end is the last byte of the CRC.
    badGzip[badGzip.size() - 5] = char(badGzip[badGzip.size() - 5] ^ 1);
    EXPECT_FALSE(Compression::inflate(badGzip, nullptr));
    EXPECT_EQ(Compression::inflate(gzip(bytes), nullptr), bytes);
}

TEST(Compression, InflateLimitIsTheRatioBetweenTheFloorAndTheCap) {
    // The limit is a hundred times the compressed size, raised to the floor and then cut to the
    // cap. 1 MiB gives 100 MiB; 16 MiB would give 1600 MiB and gets the cap. In the last row the
    // caller's own cap of 1000 wins over both the ratio and the floor.
    const struct {
        qsizetype compressed;
        qsizetype maxSize;
        qsizetype limit;
    } cases[] = {
        {0, Compression::defaultMaxInflatedSize, Compression::inflateFloor},
        {1 << 20, Compression::defaultMaxInflatedSize, 100 << 20},
        {16 << 20, Compression::defaultMaxInflatedSize, Compression::defaultMaxInflatedSize},
        {qsizetype(1) << 40, Compression::defaultMaxInflatedSize, Compression::defaultMaxInflatedSize},
        {1 << 20, 1000, 1000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Compression::inflateLimit(c.compressed, c.maxSize), c.limit) << c.compressed << " " << c.maxSize;
}

namespace {

// A deflate stream of `size` zero bytes, made in slices so that the test never holds them all.
QByteArray zeroBomb(qint64 size) {
    z_stream stream{};
    // Level 1 is zlib's fastest, which matters for hundreds of megabytes. Window bits of 15 give
    // the ordinary zlib format.
    deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    char buffer[64 * 1024];
    // Runs while bytes remain to be handed over or zlib still holds unread input. 600000000 bytes
    // take 573 slices, the last one of 214528 bytes; from that slice on the flush mode is
    // Z_FINISH, which must not change again until the stream ends.
    for (qint64 left = size; left > 0 || stream.avail_in > 0;) {
        if (stream.avail_in == 0) {
            const qint64 take = qMin<qint64>(left, zeros.size());
            // Each slice points at the same block of zeros, which is only read, so memory use does
            // not grow with the size asked for.
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
            stream.avail_in = uInt(take);
            left -= take;
        }
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        ::deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    int status = Z_OK;
    // All input may be consumed while output is still waiting inside zlib, so this drains it until
    // the end is reported. If the first loop already finished the stream, one more call returns
    // Z_STREAM_END and adds nothing. For size 0 the whole stream is made here.
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = ::deflate(&stream, Z_FINISH);
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    deflateEnd(&stream);
    return out;
}

} // namespace

// One limit both ways: a save refuses a document an open would refuse, and leaves the file as it
// was; what a save accepts opens again.
TEST_F(DatabaseFiles, ASaveNeverWritesWhatAnOpenRefuses) {
    const QString name = QStringLiteral("Kestrova.db");
    const QString password = QStringLiteral("pw");
    ASSERT_TRUE(DatabaseUtils::saveDatabaseToFile(name, document(), password, nullptr));
    const QByteArray before = readFile(name);

    // 17 MiB of one letter compresses about a thousand times: past the limit.
    const QByteArray repetitive = "<database>" + QByteArray(17 << 20, 'x') + "</database>";
    Error error;
    EXPECT_FALSE(DatabaseUtils::saveDatabaseToFile(name, repetitive, password, &error));
    EXPECT_EQ(error.domain, Storage::errorDomain);
    EXPECT_EQ(error.code, Storage::ErrorCode::DeflateFailed);
    ASSERT_TRUE(error.underlying);
    // The size is 17 MiB plus 21 bytes of tags, shown as 17.0. The document packs to so few bytes
    // that a hundred times its packed size stays below 16 MiB, so that floor is the limit named.
    EXPECT_TRUE(
        error.underlying->description.startsWith(u"The database is too large to save (17.0 MiB; at most 16.0 MiB"_qs))
        << error.underlying->description.toStdString();
    EXPECT_EQ(readFile(name), before);
    // A refused save must not leave a temporary file behind either.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{name});

    // At the limit, and past the floor at an ordinary ratio, a save writes and the file opens.
    const QByteArray atFloor = "<database>" + QByteArray((16 << 20) - 21, 'x') + "</database>";
    // The 21 bytes subtracted above are the two tags, so the document is exactly 16777216 bytes
    // long. The limit is inclusive.
    ASSERT_EQ(atFloor.size(), 16 << 20);
    QByteArray varied = "<database>";
    for (int i = 0; varied.size() < (20 << 20); ++i)
        varied += QByteArray::number(qint64(i) * 2654435761u % 1000003) + ' ';
    varied += "</database>";
    for (const QByteArray &accepted : {atFloor, varied}) {
        ASSERT_TRUE(DatabaseUtils::saveDatabaseToFile(name, accepted, password, &error))
            << error.toString().toStdString();
        EXPECT_EQ(DatabaseUtils::loadDatabaseFromFile(name, password, &error), accepted)
            << error.toString().toStdString();
    }
}

// Saves once wrote any size; such a file opens again. A deflate bomb still stops at a bound.
TEST_F(DatabaseFiles, FilesSavedPastTheLimitOpenAndABombIsRefused) {
    const QString password = QStringLiteral("pw");
    const QByteArray repetitive = "<database>" + QByteArray(50 << 20, 'x') + "</database>";
    const QByteArray deflated = *Compression::deflate(repetitive, nullptr);
    // Proves that a save would refuse this document today, which is why the container is put
    // together by hand below.
    ASSERT_GT(repetitive.size(), DatabaseUtils::maxSavedDocumentSize(deflated.size()));
    const QByteArray written = *DatabaseCipher::encryptedData(deflated, password, nullptr);
    Error error;
    EXPECT_EQ(DatabaseUtils::loadDatabaseFromData(written, password, &error), repetitive)
        << error.toString().toStdString();

    // 600 MB of zeros in about 600 KB.
    const QByteArray bomb = *DatabaseCipher::encryptedData(zeroBomb(600'000'000), password, nullptr);
    EXPECT_FALSE(DatabaseUtils::loadDatabaseFromData(bomb, password, &error));
    EXPECT_EQ(error.code, Storage::ErrorCode::InflateFailed);
    ASSERT_TRUE(error.underlying);
    EXPECT_EQ(error.underlying->code, Z_MEM_ERROR);
    // The message names the opening floor, so for this small payload the floor stopped the
    // inflating and not the ratio.
    EXPECT_EQ(error.underlying->description,
              QStringLiteral("inflated data exceeds %1 bytes").arg(DatabaseUtils::openFloor));

    // Every compressed size: what a save may write, an open accepts.
    for (const qsizetype compressed : {qsizetype(0), qsizetype(1000), qsizetype(1) << 20, qsizetype(3) << 20,
                                       qsizetype(11) << 20, qsizetype(1) << 30}) {
        // This order between the two limits is what lets any saved file open again. Lowering the
        // opening limit or raising the saving one must keep it.
        EXPECT_LE(DatabaseUtils::maxSavedDocumentSize(compressed), DatabaseUtils::maxOpenedDocumentSize(compressed))
            << compressed;
    }
}

TEST_F(DatabaseFiles, ASaveThatCannotWriteFailsWithCode2AndKeepsTheOldFile) {
    const QString name = QStringLiteral("Kestrova.db");
    ASSERT_TRUE(DatabaseUtils::saveDatabaseToFile(name, document(), QStringLiteral("pw"), nullptr));
    const QByteArray before = readFile(name);

    // Tests run as root, where permission bits stop nothing: limit the size of files this process
    // may write instead, so that writing the temporary file fails part-way.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with an error instead, so this has to come before the limit is
    // lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit changes. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Error error;
    // The result is kept and checked later: the limit holds for the whole process, and a failed
    // assertion here would return with it still in place. The limit is lifted before the signal
    // handler is restored, for the same reason as above in reverse.
    const bool written = DatabaseUtils::saveDatabaseToFile(name, document() + document(), QStringLiteral("pw"), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(error.domain, Storage::errorDomain);
    EXPECT_EQ(error.code, Storage::ErrorCode::WriteFailed);
    EXPECT_TRUE(error.underlying);
    EXPECT_EQ(readFile(name), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{name});
    EXPECT_EQ(DatabaseUtils::loadDatabaseFromFile(name, QStringLiteral("pw"), nullptr), document());
}

TEST_F(DatabaseFiles, ASaveIntoAFolderThatCannotExistFailsWithCode2) {
    writeFile(QStringLiteral("plain-file"), "x");
    // A path component that is a plain file cannot hold a folder, and this stops root as well,
    // unlike permission bits.
    Paths::setDocumentsDirectory(m_dir.filePath(QStringLiteral("plain-file/Documents")));
    Error error;
    EXPECT_FALSE(
        DatabaseUtils::saveDatabaseToFile(QStringLiteral("Kestrova.db"), document(), QStringLiteral("pw"), &error));
    EXPECT_EQ(error.code, Storage::ErrorCode::WriteFailed);
    EXPECT_EQ(readFile(QStringLiteral("plain-file")), "x");
}

TEST_F(DatabaseFiles, StaleTemporaryFilesOfKilledSavesAreRemovedAtStart) {
    // Freezes the clock at the real time, so the ages set below stay exact however long the loop
    // takes.
    Clock::setManual(QDateTime::currentMSecsSinceEpoch());
    // The ages of 61 and 30 seconds lie on either side of the age at which a leftover counts as
    // stale. The other rows are old enough but have the wrong name: real databases and configs, a
    // dated copy, a letter among the digits, or a foreign prefix.
    const struct {
        const char *name;
        qint64 ageMs;
        bool removed;
    } cases[] = {
        {"1700000000_123456.db", 61'000, true},
        {".Kestrova.cfg.42.tmp", 61'000, true},
        {".KestrovaWork.cfg.7.tmp", 3'600'000, true},
        {"1700000000_654321.db", 30'000, false}, // a save may be writing it now
        {".Kestrova.cfg.43.tmp", 30'000, false},
        {"Kestrova.db", 3'600'000, false},
        {"KestrovaWork.db", 3'600'000, false},
        {"Kestrova.cfg", 3'600'000, false},
        {"Kestrova_2024-01-01.db", 3'600'000, false},
        {"1700000000_12x.db", 3'600'000, false},
        {"notes.txt", 3'600'000, false},
        {".other.cfg.1.tmp", 3'600'000, false},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        writeFile(name, "x");
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Writing the file set its time to now, so the age is applied afterwards. setFileTime
        // needs an open file, and ReadWrite opens it without emptying it.
        ASSERT_TRUE(file.setFileTime(QDateTime::fromMSecsSinceEpoch(Clock::nowMs() - c.ageMs),
                                     QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("1700000000_1.db"))); // not a file
    // The count covers just the three rows marked as removed.
    EXPECT_EQ(DatabaseUtils::removeStaleTemporaryFiles(), 3);
    for (const auto &c : cases)
        EXPECT_EQ(QFile::exists(m_dir.filePath(QString::fromLatin1(c.name))), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(m_dir.filePath(QStringLiteral("1700000000_1.db"))).isDir());
}

// A large document is written and deflated in slices: the file holds exactly the bytes the whole
// writer gives, and the size limit still counts the whole document.
TEST_F(DatabaseFiles, ADocumentTreeSavesInSlicesToTheSameFile) {
    const QString name = QStringLiteral("Kestrova.db");
    QByteArray xml = "<database>";
    // 4000 cards with 600 letters of notes each come to more than 2.4 million bytes, above the 2
    // MiB asked for below. The &amp; in each title makes the writer escape text again.
    for (int i = 0; i < 4000; ++i)
        xml += "<card id=\"" + QByteArray::number(1000 + i) + "\" title=\"t&amp;" + QByteArray::number(i) +
               "\"><notes>" + QByteArray(600, char('a' + i % 26)) + "</notes></card>";
    xml += "</database>";
    const std::shared_ptr<XElement> root = XParser::parse(xml);
    ASSERT_TRUE(root);
    // The writer's own output is the reference and not the source text, since parsing and writing
    // need not reproduce the source byte for byte.
    const QByteArray whole = XWriter::write(*root);
    ASSERT_GT(whole.size(), 2 << 20);
    QByteArray joined;
    int slices = 0;
    // The sink copies each slice as it arrives. More than one call is required below, or the
    // comparison would say nothing about slicing.
    XWriter::write(*root, [&](const char *bytes, qsizetype size) {
        joined.append(bytes, size);
        ++slices;
    });
    EXPECT_EQ(joined, whole);
    EXPECT_GT(slices, 1);

    Error error;
    ASSERT_TRUE(DatabaseUtils::saveDocumentToFile(name, *root, QStringLiteral("pw"), &error))
        << error.toString().toStdString();
    EXPECT_EQ(fileMode(m_dir.filePath(name)), 0600);
    EXPECT_EQ(DatabaseUtils::loadDatabaseFromFile(name, QStringLiteral("pw"), &error), whole);

    // 17 MiB of one letter compresses about a thousand times: past the limit, and the file stays.
    const QByteArray before = readFile(name);
    const std::shared_ptr<XElement> repetitive =
        XParser::parse("<database><notes>" + QByteArray(17 << 20, 'x') + "</notes></database>");
    ASSERT_TRUE(repetitive);
    // The limit depends on the compressed size, so it must be applied to the total over the slices
    // and before the old file is replaced.
    EXPECT_FALSE(DatabaseUtils::saveDocumentToFile(name, *repetitive, QStringLiteral("pw"), &error));
    EXPECT_EQ(error.code, Storage::ErrorCode::DeflateFailed);
    EXPECT_EQ(readFile(name), before);
}
