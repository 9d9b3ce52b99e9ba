#pragma once

#include <string>
#include <vector>

// What the dynamic loader has to do for one shared library, read from its ELF
// file: the libraries it needs and the relocations it carries (packed relative
// relocations counted one by one).
class ElfDynamicInfo {
public:
    // Throws std::runtime_error when the file is not a 64-bit ELF shared object.
    explicit ElfDynamicInfo(const std::string& path);

    const std::vector<std::string>& needed() const { return needed_; }
    long relative() const { return relative_; }   // R_*_RELATIVE and RELR entries
    long symbolic() const { return symbolic_; }   // other dynamic relocations, each a symbol look-up
    long plt() const { return plt_; }              // PLT slots, bound at load under RTLD_NOW

private:
    std::vector<std::string> needed_;
    long relative_ = 0;
    long symbolic_ = 0;
    long plt_ = 0;
};
