// The programs that convert their companies in forked workers, read as they were linked: each has the
// operator new that hands a worker blocks of its own heap, and binds every import at its start, so that
// a worker neither writes its allocations into its parent's pages nor its late bindings into the
// parent's tables.
#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct LinkedProgram {
  bool read = false;
  bool definesOperatorNew = false;
  bool bindsImportsAtStart = false;
};

// Reads `count` objects of T at `offset` of the file; false when the file ends before them.
template <typename T>
bool readAt(std::ifstream& file, std::uint64_t offset, std::vector<T>& objects, std::size_t count) {
  objects.resize(count);
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(reinterpret_cast<char*>(objects.data()), static_cast<std::streamsize>(count * sizeof(T)));
  return static_cast<bool>(file);
}

// Reads a 64-bit ELF file's symbol table (for a defined `operator new(unsigned long)`) and its
// dynamic section (for BIND_NOW in its flags), not the rest of the file.
LinkedProgram readProgram(const std::string& path) {
  LinkedProgram program;
  std::ifstream file(path, std::ios::binary);
  std::vector<Elf64_Ehdr> header;
  if (!readAt(file, 0, header, 1) || std::memcmp(header[0].e_ident, ELFMAG, SELFMAG) != 0 ||
      header[0].e_ident[EI_CLASS] != ELFCLASS64) {
    return program;
  }
  std::vector<Elf64_Shdr> sections;
  if (!readAt(file, header[0].e_shoff, sections, header[0].e_shnum)) return program;
  program.read = true;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type == SHT_SYMTAB && section.sh_link < sections.size()) {
      std::vector<Elf64_Sym> symbols;
      std::vector<char> names;
      const Elf64_Shdr& nameSection = sections[section.sh_link];
      if (!readAt(file, section.sh_offset, symbols, section.sh_size / sizeof(Elf64_Sym)) ||
          !readAt(file, nameSection.sh_offset, names, nameSection.sh_size)) {
        continue;
      }
      for (const Elf64_Sym& symbol : symbols) {
        if (symbol.st_shndx != SHN_UNDEF && symbol.st_name < names.size() &&
            std::strncmp(names.data() + symbol.st_name, "_Znwm", names.size() - symbol.st_name) == 0) {
          program.definesOperatorNew = true;
        }
      }
    }
    if (section.sh_type == SHT_DYNAMIC) {
      std::vector<Elf64_Dyn> entries;
      if (!readAt(file, section.sh_offset, entries, section.sh_size / sizeof(Elf64_Dyn))) continue;
      for (const Elf64_Dyn& entry : entries) {
        if ((entry.d_tag == DT_FLAGS && (entry.d_un.d_val & DF_BIND_NOW) != 0) ||
            (entry.d_tag == DT_FLAGS_1 && (entry.d_un.d_val & DF_1_NOW) != 0)) {
          program.bindsImportsAtStart = true;
        }
      }
    }
  }
  return program;
}

class WorkerProgramTest : public ::testing::TestWithParam<const char*> {};

TEST_P(WorkerProgramTest, HandsItsWorkersTheirOwnHeapAndBindsItsImportsAtStart) {
  const LinkedProgram program = readProgram(std::string(ZS_BIN_DIR) + "/" + GetParam());
  ASSERT_TRUE(program.read) << GetParam();
  EXPECT_TRUE(program.bindsImportsAtStart);
#ifdef ZS_WORKER_HEAP
  EXPECT_TRUE(program.definesOperatorNew);
#endif
}

INSTANTIATE_TEST_SUITE_P(Programs, WorkerProgramTest, ::testing::Values("upgrade2011", "upgrade2012"));

}  // namespace
