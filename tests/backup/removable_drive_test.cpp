// The disk drives of the disk-set road on a removable medium: the folder the setting names, else the
// first medium the mount table lists where the desktop mounts media.
#include "backup/data/removable_drive.h"

#include "backup_test_support.h"
#include "os/path.h"

namespace backup {
namespace {

using testing::BackupTest;

// A host path as the system writes it on drive C: ("/tmp/x" is "C:\tmp\x").
std::string onDriveC(std::string host) {
  for (char& c : host)
    if (c == '/') c = '\\';
  return "C:" + host;
}

class RemovableDriveTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    startFrame(false);
    table = folder.path() + "/mounts";
    setRemovableMediaSource([this] { return RemovableMediaPlaces{table, {user, folder.path() + "/media"}}; });
  }
  std::string table;
  std::string user = folder.path() + "/media/ana";
};

TEST_F(RemovableDriveTest, TheDrivesStandForTheSettingElseTheFirstMediumMounted) {
  const std::string root = "/dev/sda1 / ext4 rw,relatime 0 0\n";
  const std::string stick = "/dev/sdb1 " + user + "/STICK vfat rw 0 0\n";
  const std::string card = "/dev/mmcblk0p1 " + user + "/TARJETA exfat rw 0 0\n";
  const struct {
    const char* id;
    std::string mounts;
    std::string setting;
    std::optional<std::string> medium;
  } cases[] = {
      {"nothing mounted", root, "", std::nullopt},
      {"a stick", root + stick, "", user + "/STICK"},
      {"the first of two", root + card + stick, "", user + "/TARJETA"},
      {"a name with a blank", "/dev/sdb1 " + user + "/MI\\040USB vfat rw 0 0\n", "", user + "/MI USB"},
      {"in the system's folder of media", "/dev/sdb1 " + folder.path() + "/media/USB0 vfat rw 0 0\n", "",
       folder.path() + "/media/USB0"},
      {"deeper than a medium", "/dev/sdb1 " + user + "/STICK/PARTE vfat rw 0 0\n", "", std::nullopt},
      {"elsewhere", "/dev/sdb1 " + folder.path() + "/mnt/STICK vfat rw 0 0\n", "", std::nullopt},
      {"the setting first", root + stick, "/mnt/tarjeta", "/mnt/tarjeta"},
      {"the setting in the system's form", root, "C:\\mnt\\tarjeta", "/mnt/tarjeta"},
      {"a drive in the setting is no folder", root + stick, "A:\\", user + "/STICK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    testing::writeFile(table, c.mounts);
    ASSERT_TRUE(frame::SETCONFIGPATH("copias.seguridad.unidadextraible", c.setting, frame::kModeClave));
    EXPECT_EQ(removableMedium(), c.medium);
    EXPECT_EQ(mapDiskDrives(), c.medium.has_value());
    EXPECT_EQ(os::driveFolder('A'), c.medium);
    EXPECT_EQ(os::driveFolder('B'), c.medium);
    EXPECT_EQ(destinationLabelText("A:\\"), c.medium ? "A:\\ (unidad extraíble " + *c.medium + ")"
                                                     : std::string("A:\\ (no hay ninguna unidad extraíble)"));
    EXPECT_EQ(destinationLabelText("C:\\COPIAS\\"), "C:\\COPIAS\\");
  }
}

// A catalogue chosen on the medium is named on the drive, so the restore finds the next disks of
// the set wherever the next medium is mounted.
TEST_F(RemovableDriveTest, AFileChosenOnTheMediumIsNamedOnTheDrive) {
  ASSERT_TRUE(os::makeFolders(user + "/STICK"));
  ASSERT_TRUE(os::makeFolders(folder.path() + "/OTRA"));
  testing::writeFile(table, "/dev/sdb1 " + user + "/STICK vfat rw 0 0\n");
  ASSERT_TRUE(mapDiskDrives());
  const struct {
    std::string chosen;
    std::string named;
  } cases[] = {
      {onDriveC(user + "/STICK/QZF.CAT"), "A:\\QZF.CAT"},
      {user + "/STICK/QZF01.CAT", "A:\\QZF01.CAT"},
      {"A:\\QZF.CAT", "A:\\QZF.CAT"},
      {onDriveC(folder.path() + "/OTRA/QZF.CAT"), onDriveC(folder.path() + "/OTRA/QZF.CAT")},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(onDiskDrive(c.chosen), c.named) << c.chosen;
}

}  // namespace
}  // namespace backup
