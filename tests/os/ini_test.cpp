// Tests of the INI routines and the registry stand-in: round trips, case-insensitive names, the rest
// of the file kept byte for byte.
#include "os/ini.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "os/error.h"
#include "os/registry.h"
#include "os/syscall.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::hostExists;
using testing::readHostFile;
using testing::writeHostFile;

class IniTest : public testing::OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    file = temp / "QZ.INI";
  }
  std::string file;
};

TEST_F(IniTest, ReadsValuesWithTheirBlanksAndQuotesRemoved) {
  writeHostFile(file,
                "; configuración\r\n"
                "[Datos]\r\n"
                "Ruta = C:\\QZ\\DBF01\\  \r\n"
                "Nombre=\"  Zarn, S.A.  \"\r\n"
                "Otro='x'\r\n"
                "Vacio=\r\n"
                "[Configuración]\r\n"
                "Año=2012\r\n");
  struct Row {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Row rows[] = {
      {"Datos", "Ruta", "C:\\QZ\\DBF01\\"},
      {"DATOS", "ruta", "C:\\QZ\\DBF01\\"},
      {" datos ", "RUTA ", "C:\\QZ\\DBF01\\"},
      {"Datos", "Nombre", "  Zarn, S.A.  "},
      {"Datos", "Otro", "x"},
      {"Datos", "Vacio", ""},
      {"CONFIGURACIÓN", "AÑO", "2012"},
      {"Datos", "Falta", "defecto"},
      {"Falta", "Ruta", "defecto"},
      {"Datos", "; configuración", "defecto"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.section) + "/" + row.key);
    EXPECT_EQ(iniRead(file, row.section, row.key, "defecto"), row.expected);
  }
  EXPECT_EQ(iniRead(temp / "FALTA.INI", "Datos", "Ruta", "defecto  "), "defecto");
}

TEST_F(IniTest, ANewFileGetsCrlfLines) {
  ASSERT_TRUE(iniWrite(file, "Datos", "Ruta", "C:\\QZ"));
  ASSERT_TRUE(iniWrite(file, "datos", "Empresa", "01"));
  ASSERT_TRUE(iniWrite(file, "Otra", "Clave", "valor"));
  EXPECT_EQ(readHostFile(file), "[Datos]\r\nRuta=C:\\QZ\r\nEmpresa=01\r\n[Otra]\r\nClave=valor\r\n");
  EXPECT_EQ(iniRead(file, "DATOS", "EMPRESA"), "01");
  EXPECT_EQ(iniSections(file), (std::vector<std::string>{"Datos", "Otra"}));
  EXPECT_EQ(iniKeys(file, "datos"), (std::vector<std::string>{"Ruta", "Empresa"}));
}

TEST_F(IniTest, WritesChangeOnlyTheirLines) {
  const std::string original =
      "; Configuración del programa\n"
      "[Datos]\n"
      "; la ruta de las tablas\n"
      "RUTA=C:\\QZ\n"
      "Empresa = 01\n"
      "\n"
      "; impresoras\n"
      "[Impresora]\n"
      "Nombre=HP";
  writeHostFile(file, original);
  struct Row {
    const char* id;
    const char* section;
    const char* key;
    std::optional<std::string_view> value;
    std::string expected;
  };
  const Row rows[] = {
      {"change keeps the key's spelling", "datos", "ruta", "D:\\QZ",
       "; Configuración del programa\n[Datos]\n; la ruta de las tablas\nRUTA=D:\\QZ\nEmpresa = 01\n\n"
       "; impresoras\n[Impresora]\nNombre=HP"},
      {"new key after the section's last entry", "Datos", "Ejercicio", "2012",
       "; Configuración del programa\n[Datos]\n; la ruta de las tablas\nRUTA=C:\\QZ\nEmpresa = 01\n"
       "Ejercicio=2012\n\n; impresoras\n[Impresora]\nNombre=HP"},
      {"new key in the last section ends the last line first", "IMPRESORA", "Copias", "2",
       "; Configuración del programa\n[Datos]\n; la ruta de las tablas\nRUTA=C:\\QZ\nEmpresa = 01\n\n"
       "; impresoras\n[Impresora]\nNombre=HP\nCopias=2\n"},
      {"new section at the end", "Año", "Actual", "2012",
       "; Configuración del programa\n[Datos]\n; la ruta de las tablas\nRUTA=C:\\QZ\nEmpresa = 01\n\n"
       "; impresoras\n[Impresora]\nNombre=HP\n[Año]\nActual=2012\n"},
      {"delete a key", "Datos", "EMPRESA", std::nullopt,
       "; Configuración del programa\n[Datos]\n; la ruta de las tablas\nRUTA=C:\\QZ\n\n"
       "; impresoras\n[Impresora]\nNombre=HP"},
      {"delete a missing key changes nothing", "Datos", "Falta", std::nullopt, original},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    writeHostFile(file, original);
    ASSERT_TRUE(iniWrite(file, row.section, row.key, row.value));
    EXPECT_EQ(readHostFile(file), row.expected);
  }
}

TEST_F(IniTest, DeletesASectionWithItsKeys) {
  writeHostFile(file, "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[C]\r\nz=3\r\n");
  ASSERT_TRUE(iniDeleteSection(file, "b"));
  EXPECT_EQ(readHostFile(file), "[A]\r\nx=1\r\n[C]\r\nz=3\r\n");
  EXPECT_EQ(iniRead(file, "B", "y", "-"), "-");
}

TEST_F(IniTest, AFailedWriteLeavesTheFileAsItWas) {
  writeHostFile(file, "[A]\r\nx=1\r\n");
  failNthCall(SyscallKind::Rename, 1, EIO);
  EXPECT_FALSE(iniWrite(file, "A", "x", "2"));
  EXPECT_EQ(lastError(), ERROR_IO_DEVICE);
  resetSyscalls();
  EXPECT_EQ(readHostFile(file), "[A]\r\nx=1\r\n");
  EXPECT_EQ(testing::hostEntries(temp.path()), std::vector<std::string>{"QZ.INI"});
  EXPECT_FALSE(iniWrite(temp / "Falta/QZ.INI", "A", "x", "1"));
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
}

// ---------------------------------------------------------------------------------------------------
// The registry stand-in
// ---------------------------------------------------------------------------------------------------

TEST_F(IniTest, RegistryValuesByKeyPathAndName) {
  setRegistryFile(temp / "config/zarnsuite/registry.ini");
  EXPECT_FALSE(registryRead("HKCU\\Software\\Zarn", "Ruta"));
  ASSERT_TRUE(registryWrite("HKCU\\Software\\Zarn\\", "Ruta", "C:\\QZ"));
  ASSERT_TRUE(registryWrite("HKEY_LOCAL_MACHINE/Software/Zarn", "", "por defecto"));
  EXPECT_TRUE(hostExists(temp / "config/zarnsuite/registry.ini"));

  EXPECT_EQ(registryRead("HKEY_CURRENT_USER\\SOFTWARE\\zarn", "RUTA"), "C:\\QZ");
  EXPECT_EQ(registryRead("hklm\\Software\\Zarn", ""), "por defecto");
  EXPECT_FALSE(registryRead("HKLM\\Software\\Zarn", "Ruta"));
  EXPECT_EQ(registrySection("HKU/.DEFAULT/x/"), "HKEY_USERS\\.DEFAULT\\x");

  ASSERT_TRUE(registryWrite("HKCU\\Software\\Zarn", "Ruta", std::nullopt));
  EXPECT_FALSE(registryRead("HKCU\\Software\\Zarn", "Ruta"));
}

TEST_F(IniTest, RegistryFileDefaultsUnderTheUsersConfigFolder) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string savedValue = saved != nullptr ? saved : "";
  ::setenv("XDG_CONFIG_HOME", temp.path().c_str(), 1);
  EXPECT_EQ(registryFile(), temp / "zarnsuite/registry.ini");
  setRegistryFile(temp / "otro.ini");
  EXPECT_EQ(registryFile(), temp / "otro.ini");
  if (saved != nullptr) {
    ::setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace os
