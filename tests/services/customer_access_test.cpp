// The customer-area access library: its dialog stores the customer's id and password for the user
// alone, the program reads them back through the library and puts them, encoded, in the customer
// area's address; a cancelled dialog changes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "os/library.h"
#include "os/private_file.h"
#include "os/registry.h"
#include "services/web_links.h"
#include "services_test_support.h"

namespace services {
namespace {

class CustomerAccessTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    os::setRegistryFile(path("config/registry.ini"));
    os::setLibraryFolder(ZS_BIN_DIR);
  }
  void TearDown() override {
    os::setRegistryFile("");
    ServicesTest::TearDown();
  }
  // Runs the dialog, typing the id and password and pressing Aceptar (or closing it).
  bool showDialog(const std::string& id, const std::string& password, bool accept = true) {
    auto guard = answerWith([&](gui::ModalRun& run) {
      EXPECT_EQ(run.title(), "Datos de acceso");
      run.typeText(101, id);
      run.typeText(102, password);
      if (accept) run.pressButton(1);
      else run.close();
    });
    return SHOWDATADIALOG();
  }
  static unsigned modeOf(const std::string& hostPath) {
    struct stat st {};
    return ::stat(hostPath.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
  }
};

TEST_F(CustomerAccessTest, TheDialogStoresTheAccessDataForTheUserAlone) {
  EXPECT_EQ(GETCUSTOMERID(), "") << "nothing stored yet";
  EXPECT_EQ(GETCUSTOMERPASSWORD(), "");
  ASSERT_TRUE(showDialog("B1234567890", "a&b=c"));
  EXPECT_EQ(GETCUSTOMERID(), "B1234567890");
  EXPECT_EQ(GETCUSTOMERPASSWORD(), "a&b=c");
  EXPECT_EQ(modeOf(path("config/ventrisa.dat")), 0600u) << "the password is not left for other users";
  EXPECT_EQ(modeOf(path("config")), 0700u);
  EXPECT_EQ(IDENTIFICACLIENTEACCESOSERVICIOSZARN(), "&CLIENTE=B1234567890&CLAVE=a%26b%3Dc")
      << "a password cannot add or change a key of the address";
  EXPECT_EQ(customerAreaAddress(),
            std::string(kCustomerAreaPage) + "?op=validarUsuario&userid=B1234567890&pass=a%26b%3Dc");
}

TEST_F(CustomerAccessTest, TheDataKeepTheirWidthsAndACancelChangesNothing) {
  ASSERT_TRUE(showDialog("123456789012345", "secreto"));
  EXPECT_EQ(GETCUSTOMERID(), "12345678901");
  EXPECT_EQ(GETCUSTOMERPASSWORD(), "secre");
  EXPECT_FALSE(showDialog("otro", "otra", false));
  EXPECT_EQ(GETCUSTOMERID(), "12345678901");
  EXPECT_EQ(GETCUSTOMERPASSWORD(), "secre");
}

TEST_F(CustomerAccessTest, AFileLeftOpenToOthersIsMadeOwnerOnlyWhenRead) {
  ASSERT_TRUE(os::writePrivateFile(path("config/ventrisa.dat"), "C0001\nclave\n"));
  ASSERT_EQ(::chmod(path("config/ventrisa.dat").c_str(), 0644), 0);
  EXPECT_EQ(GETCUSTOMERID(), "C0001");
  EXPECT_EQ(GETCUSTOMERPASSWORD(), "clave");
  EXPECT_EQ(modeOf(path("config/ventrisa.dat")), 0600u);
}

}  // namespace
}  // namespace services
