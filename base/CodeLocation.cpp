// SPDX-License-Identifier: MIT
#include "CodeLocation.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "Process.h"

namespace {

// The routines of one file from its full symbol table (.symtab), which a
// stripped file no longer has; then the dynamic symbols dladdr reads serve.
class TSymbolTable {
 public:
  explicit TSymbolTable(const char* Path) {
    const int File = open(Path, O_RDONLY | O_CLOEXEC);
    if (File < 0) return;
    Read(File);
    close(File);
    // Find's binary search needs the routines in order of their starts. A file that could not be
    // read leaves the list empty, and Find then returns null for every offset.
    std::sort(Routines_.begin(), Routines_.end(),
              [](const TRoutine& A, const TRoutine& B) { return A.Start < B.Start; });
  }

  // The routine holding Offset: its name in the string table, and its start.
  const char* Find(ElfW(Addr) Offset, ElfW(Addr) & Start) const {
    // The first routine starting past Offset; the one before it is the only candidate. With starts
    // 0x100 and 0x200, offset 0x1ff stops at 0x200 and so tries 0x100.
    auto After = std::upper_bound(Routines_.begin(), Routines_.end(), Offset,
                                  [](ElfW(Addr) O, const TRoutine& R) { return O < R.Start; });
    if (After == Routines_.begin()) return nullptr;
    const TRoutine& Found = *(After - 1);
    // An offset in the gap behind a routine belongs to none: start 0x100 with size 0x20 holds
    // 0x11f but not 0x120. A symbol of size 0 counts as one byte, so it matches at its start
    // alone.
    if (Offset >= Found.Start + std::max<ElfW(Xword)>(Found.Size, 1)) return nullptr;
    Start = Found.Start;
    return Names_.data() + Found.Name;
  }

 private:
  struct TRoutine {
    ElfW(Addr) Start;
    ElfW(Xword) Size;
    std::size_t Name;
  };

  // A symbol table larger than this is not read (the program's own is a
  // few hundred kilobytes).
  static constexpr ElfW(Xword) MostBytes = 64 << 20;

  // pread may deliver less than asked, so it is repeated from where it stopped. The end of the
  // file before Size bytes counts as failure.
  static bool ReadAt(int File, void* Into, std::size_t Size, off_t At) {
    auto* Bytes = static_cast<char*>(Into);
    while (Size > 0) {
      const ssize_t Got = pread(File, Bytes, Size, At);
      if (Got <= 0) return false;
      Bytes += Got;
      Size -= static_cast<std::size_t>(Got);
      At += Got;
    }
    return true;
  }

  void Read(int File) {
    ElfW(Ehdr) Header;
    // The headers are read straight into this build's own structures, so the word size and the
    // section entry size must match them.
    if (!ReadAt(File, &Header, sizeof Header, 0) ||
        std::memcmp(Header.e_ident, ELFMAG, SELFMAG) != 0 ||
        Header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        Header.e_shentsize != sizeof(ElfW(Shdr)) || Header.e_shnum == 0)
      return;
    std::vector<ElfW(Shdr)> Sections(Header.e_shnum);
    if (!ReadAt(File, Sections.data(), Sections.size() * sizeof(ElfW(Shdr)),
                static_cast<off_t>(Header.e_shoff)))
      return;
    for (const ElfW(Shdr) & Table : Sections) {
      // A symbol table's sh_link is the index of the section that holds its names.
      if (Table.sh_type != SHT_SYMTAB || Table.sh_link >= Sections.size()) continue;
      const ElfW(Shdr)& Strings = Sections[Table.sh_link];
      if (Table.sh_size > MostBytes || Strings.sh_size > MostBytes) return;
      std::vector<ElfW(Sym)> Symbols(Table.sh_size / sizeof(ElfW(Sym)));
      Names_.resize(Strings.sh_size);
      // The closing zero byte ensures that a name starting inside the table also ends inside it,
      // as Find hands out bare pointers into it.
      if (!ReadAt(File, Symbols.data(), Symbols.size() * sizeof(ElfW(Sym)),
                  static_cast<off_t>(Table.sh_offset)) ||
          !ReadAt(File, Names_.data(), Names_.size(), static_cast<off_t>(Strings.sh_offset)) ||
          Names_.empty() || Names_.back() != '\0') {
        Names_.clear();
        return;
      }
      // Undefined symbols are imports, with no code in this file.
      for (const ElfW(Sym) & Symbol : Symbols)
        if (ELF64_ST_TYPE(Symbol.st_info) == STT_FUNC && Symbol.st_shndx != SHN_UNDEF &&
            Symbol.st_value != 0 && Symbol.st_name < Names_.size())
          Routines_.push_back({Symbol.st_value, Symbol.st_size, Symbol.st_name});
      return;
    }
  }

  std::string Names_;
  std::vector<TRoutine> Routines_;
};

// A file that gave no symbols is kept too, as an empty table, so it is not opened again for each
// address. Entries are never removed, which keeps the returned reference valid.
const TSymbolTable& SymbolsOf(const std::string& Path) {
  static std::map<std::string, std::unique_ptr<TSymbolTable>> Read;
  std::unique_ptr<TSymbolTable>& Table = Read[Path];
  if (!Table) Table = std::make_unique<TSymbolTable>(Path.c_str());
  return *Table;
}

// The demangler allocates its result with malloc, hence free. A name it rejects, such as that of a
// C function, is returned unchanged.
std::string Demangled(const char* Name) {
  int Status = 0;
  std::unique_ptr<char, decltype(&std::free)> Plain(
      abi::__cxa_demangle(Name, nullptr, nullptr, &Status), &std::free);
  return Status == 0 && Plain ? std::string(Plain.get()) : std::string(Name);
}

}  // namespace

TCodeLocation LocateCode(const void* ReturnAddress) {
  TCodeLocation Where;
  // The call lies just before the address it returns to.
  const auto Address = reinterpret_cast<std::uintptr_t>(ReturnAddress);
  const void* Call = reinterpret_cast<const void*>(Address - 1);
  Dl_info Info;
  link_map* Map = nullptr;
  if (Address == 0 || !dladdr1(Call, &Info, reinterpret_cast<void**>(&Map), RTLD_DL_LINKMAP) ||
      !Map)
    return Where;
  // The program file itself has no name among the loaded files.
  const bool IsProgram = !Map->l_name || Map->l_name[0] == '\0';
  const std::string Path = IsProgram ? std::string("/proc/self/exe") : std::string(Map->l_name);
  Where.Module = FileNameOf(IsProgram ? ProgramFile(Path) : Path);
  // l_addr is the load bias: address 0x55D5C3A02A10 under bias 0x55D5C3A00000 gives 0x2a10.
  Where.Offset = Address - Map->l_addr;

  ElfW(Addr) Start = 0;
  // The search uses the call's byte, but the reported offset is that of the return address: 0x2a10
  // is looked up as 0x2a0f, and a routine starting at 0x29d0 gives 0x40.
  if (const char* Name = SymbolsOf(Path).Find(Where.Offset - 1, Start)) {
    Where.Routine = Demangled(Name);
    Where.RoutineOffset = Where.Offset - Start;
  } else if (Info.dli_sname && Info.dli_saddr) {
    Where.Routine = Demangled(Info.dli_sname);
    // dli_saddr is an address in memory, bias included, so it is taken from Address and not from
    // Where.Offset.
    Where.RoutineOffset = Address - reinterpret_cast<std::uintptr_t>(Info.dli_saddr);
  }
  return Where;
}
