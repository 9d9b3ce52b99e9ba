#pragma once

#include <QString>
#include <cstdint>

namespace hostdb {

// Creates a host database: every object of the schema, the role with its
// password, and optionally the demonstration data. A file is built under a
// temporary name beside the target and renamed into place only when complete;
// an existing target is refused and left untouched. The file (and the journal
// files SQLite makes beside it, which take its permissions) is readable by its
// owner only, or also by one group. A server's database (a postgresql:// URL)
// must exist and be empty of the host's objects; they are created in one
// transaction, so that a failure leaves nothing behind.
class InitDb {
public:
    static constexpr const char* kRole = "KORVA_USER";

    struct Options {
        bool demo = false;
        int scale = 1;
        std::uint64_t seed = 1;
        QString rolePassword;  // required
        QString userPassword;  // required with demo
        QString group;         // the file readable by this group too (0640); empty: its owner only (0600)
    };

    // Throws korva::app::Exception with a clear message on failure.
    static void create(const QString& path, const Options& options);
};

}  // namespace hostdb
