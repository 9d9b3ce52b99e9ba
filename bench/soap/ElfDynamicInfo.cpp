#include "ElfDynamicInfo.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

template <typename T>
T readAt(const std::string& image, std::size_t offset) {
    if (offset + sizeof(T) > image.size()) throw std::runtime_error("ELF file cut short");
    T value;
    std::memcpy(&value, image.data() + offset, sizeof(T));
    return value;
}

}  // namespace

ElfDynamicInfo::ElfDynamicInfo(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto eh = readAt<Elf64_Ehdr>(image, 0);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_type != ET_DYN)
        throw std::runtime_error(path + " is not a 64-bit ELF shared object");

    std::vector<Elf64_Phdr> loads;
    Elf64_Phdr dynamic{};
    for (int i = 0; i < eh.e_phnum; ++i) {
        const auto ph = readAt<Elf64_Phdr>(image, eh.e_phoff + std::size_t(i) * eh.e_phentsize);
        if (ph.p_type == PT_LOAD) loads.push_back(ph);
        if (ph.p_type == PT_DYNAMIC) dynamic = ph;
    }
    if (!dynamic.p_filesz) throw std::runtime_error(path + " has no dynamic section");
    auto fileOffset = [&](Elf64_Addr addr) -> std::size_t {
        for (const auto& l : loads)
            if (addr >= l.p_vaddr && addr < l.p_vaddr + l.p_filesz) return l.p_offset + (addr - l.p_vaddr);
        throw std::runtime_error("address outside the file");
    };

    Elf64_Addr strtab = 0, relr = 0;
    std::uint64_t relaSize = 0, relaEnt = sizeof(Elf64_Rela), relaCount = 0, relrSize = 0, pltSize = 0;
    std::vector<std::uint64_t> neededOffsets;
    for (std::size_t at = dynamic.p_offset; at + sizeof(Elf64_Dyn) <= dynamic.p_offset + dynamic.p_filesz; at += sizeof(Elf64_Dyn)) {
        const auto d = readAt<Elf64_Dyn>(image, at);
        if (d.d_tag == DT_NULL) break;
        switch (d.d_tag) {
        case DT_NEEDED: neededOffsets.push_back(d.d_un.d_val); break;
        case DT_STRTAB: strtab = d.d_un.d_ptr; break;
        case DT_RELASZ: relaSize = d.d_un.d_val; break;
        case DT_RELAENT: relaEnt = d.d_un.d_val; break;
        case DT_RELACOUNT: relaCount = d.d_un.d_val; break;
        case DT_RELR: relr = d.d_un.d_ptr; break;
        case DT_RELRSZ: relrSize = d.d_un.d_val; break;
        case DT_PLTRELSZ: pltSize = d.d_un.d_val; break;
        default: break;
        }
    }
    for (std::uint64_t off : neededOffsets) needed_.emplace_back(image.c_str() + fileOffset(strtab) + off);
    relative_ = long(relaCount);
    symbolic_ = long(relaSize / relaEnt - relaCount);
    plt_ = long(pltSize / sizeof(Elf64_Rela));
    // RELR: an address word relocates one place; a bitmap word (low bit set) one place per other set bit.
    for (std::uint64_t i = 0; i < relrSize / sizeof(Elf64_Addr); ++i) {
        const auto w = readAt<std::uint64_t>(image, fileOffset(relr) + i * sizeof(Elf64_Addr));
        relative_ += (w & 1) ? __builtin_popcountll(w >> 1) : 1;
    }
}
