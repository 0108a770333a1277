// Writes the fuzzer's seed corpus from the parser tests' fixtures:
//   fuzz_seed_corpus DIRECTORY

#include "datagram_builder.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace fixtures;

// Writes each seed as NAME.bin in the given directory. Returns 2 on wrong usage, 1 at the first
// file that cannot be written (files written before it stay), and 0 otherwise.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    // The directory is not created here, so if it is missing the first open fails and the program
    // returns 1.
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    // This one description is reused by several seeds.
    const QByteArray valid = description("master", "ZEL7000", "00:1A:2B:3C:4D:5E", "1.0.2");
    const struct
    {
        const char *name;
        QByteArray bytes;
    } seeds[] = {
        {"own-query", ownQuery()},
        {"txt-at-91", responderAnswer(91, valid).bytes()},
        {"txt-at-148", responderAnswer(148, valid).bytes()},
        {"fixed-91-and-148",
         fixedLayout(txtData({"role=master", "product=ZEL7000", "mac=00:1A:2B:3C:4D:5E", ""}),
                     description("slave", "ZEL7100", "00:1A:2B:3C:4D:5F", "2.0"))},
        {"fallback-txt-at-104", responderAnswer(104, valid).bytes()},
        {"fallback-txt-at-170-by-key",
         responderAnswer(170, txtData({"txtvers=1", "VERSION=2.1", "Mac=00:1A:2B:3C:4D:5E",
                                       "PRODUCT=ZEL7000", "Role=Master"}))
             .bytes()},
        {"goodbye", responderAnswer(104, valid, 0).bytes()},
        {"compression-loop", compressionLoopAnswer(valid)},
    };
    for (const auto &seed : seeds) {
        QFile file(directory.filePath(QLatin1String(seed.name) + QLatin1String(".bin")));
        // WriteOnly truncates an existing file. A short write counts as a failure just like a
        // failed open.
        if (!file.open(QIODevice::WriteOnly) || file.write(seed.bytes) != seed.bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
