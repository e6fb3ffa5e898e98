// A damaged preferences file never stops the simulator: the real program starts on each of a table
// of damaged files (the toolkit's reader crashed or hung on every one), the file is moved aside
// whole, the user is told once, and the toolkit is never handed a file it cannot read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ui/PreferencesFile.h"
#include "ui/editor/RecentFiles.h"
#include "ui/zoom/ZoomPreference.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeader =
    "; FLTK preferences file format 1.0\n; vendor: zib-cpu\n; application: zib-cpu\n";

std::string read_whole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void write_whole(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string random_bytes(unsigned seed, size_t size) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// A home folder of its own, set as HOME while the test runs.
class HomeFolder {
 public:
  HomeFolder() {
    char pattern[] = "/tmp/zib_prefs_home_XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
    fs::create_directories(path_ + "/.fltk/zib-cpu");
    const char* home = std::getenv("HOME");
    if (home) old_home_ = home;
    setenv("HOME", path_.c_str(), 1);
  }
  ~HomeFolder() {
    setenv("HOME", old_home_.c_str(), 1);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string Preferences() const { return path_ + "/.fltk/zib-cpu/zib-cpu.prefs"; }

 private:
  std::string path_;
  std::string old_home_;
};

struct DamagedCase {
  std::string name;
  std::string content;  // ignored for a FIFO
  bool fifo;
  std::string damage;  // the words after the path in the message
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<DamagedCase> damaged_cases() {
  std::vector<DamagedCase> cases = {
      {"five_lines_with_a_bare_group_name",
       kHeader + "[recent files]\nfile0:/home/student/sum.zib\n", false,
       "has a group name the toolkit cannot read (line 4)"},
      {"empty_group_name", kHeader + "[]\nzoom:100\n", false,
       "has a group name the toolkit cannot read (line 4)"},
      {"entry_before_any_group", kHeader + "zoom:100\n[.]\n", false,
       "has a line before the first group (line 4)"},
      {"continuation_of_nothing", kHeader + "[.]\n+zoom\n", false,
       "has a continuation line that continues nothing (line 5)"},
      {"zero_byte", kHeader + "[.]\nzoom:1" + std::string(1, '\0') + "00\n", false, "is not text"},
      {"not_utf8", kHeader + "[./recent files]\nfile0:/home/\xE9t\xE9.zib\n", false, "is not text"},
      {"line_too_long", kHeader + "[.]\nzoom:" + std::string(5000, '1') + "\n", false,
       "has a line too long (line 5)"},
      {"too_large", kHeader + "[.]\n" + std::string(300000, '\n'), false, "is too large"},
      {"no_header", "[.]\nzoom:100\n", false,
       "does not begin with the toolkit's three comment lines"},
      {"fifo", "", true, "is not a plain file"},
  };
  for (unsigned seed = 1; seed <= 6; ++seed) {
    cases.push_back({"random_64k_bytes_" + std::to_string(seed), random_bytes(seed, 65536), false,
                     "is not text"});
  }
  return cases;
}

class DamagedPreferencesTest : public ::testing::TestWithParam<DamagedCase> {
 protected:
  void Damage() {
    if (GetParam().fifo) {
      ASSERT_EQ(mkfifo(home_.Preferences().c_str(), 0600), 0);
    } else {
      write_whole(home_.Preferences(), GetParam().content);
    }
  }
  HomeFolder home_;
};

// The real program, started as a student starts it: it must still be running, with its window,
// when the test ends it (it used to die of a segmentation fault, or wait for ever on the FIFO).
TEST_P(DamagedPreferencesTest, TheSimulatorStartsAndKeepsTheFileAside) {
  const std::string program = std::string(ZIB_BINARY_DIR) + "/zib-cpu";
  ASSERT_TRUE(fs::exists(program)) << "build the zib-cpu target first";
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the simulator needs a display";
  Damage();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(program.c_str(), "zib-cpu", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Started once its main window is up; a crash ends it before, a hang never gets there.
  bool shown = false;
  int status = 0;
  bool ended = false;
  for (int tries = 0; tries < 600 && !shown && !ended; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ended = waitpid(child, &status, WNOHANG) == child;
    const std::string search =
        "xdotool search --pid " + std::to_string(child) + " --name 'Zib CPU' > /dev/null 2>&1";
    shown = !ended && std::system(search.c_str()) == 0;
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_FALSE(ended) << "the simulator ended at start: "
                      << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                              : "status " + std::to_string(WEXITSTATUS(status)));
  EXPECT_TRUE(shown) << "no main window within 30 seconds";
  const std::string aside = home_.Preferences() + ".broken";
  if (GetParam().fifo) {
    struct stat info;
    ASSERT_EQ(lstat(aside.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
  } else {
    EXPECT_EQ(read_whole(aside), GetParam().content);
  }
}

// What the user is told, once, and what the program then reads: the defaults.
TEST_P(DamagedPreferencesTest, SaysSoOnceAndTheDefaultsAreRead) {
  Damage();
  const std::string path = home_.Preferences();
  EXPECT_EQ(set_aside_damaged_preferences(user_preferences_path()),
            "The preferences file '" + path + "' " + GetParam().damage + ".\nIt was moved to '" +
                path + ".broken', and the simulator starts with its default settings.");
  EXPECT_EQ(RecentFiles().paths(), std::vector<std::string>{});
  EXPECT_EQ(ZoomPreference().Read(), 0);
  EXPECT_EQ(set_aside_damaged_preferences(user_preferences_path()), "");
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedPreferencesTest, ::testing::ValuesIn(damaged_cases()),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) {
                           return info.param.name;
                         });

// A file the toolkit wrote itself is sound, long paths and accented names included: it stays,
// and the remembered files and zoom are read back from it.
TEST(PreferencesFile, TheToolkitsOwnFileIsKept) {
  HomeFolder home;
  const std::string long_path = "/home/Zoë/" + std::string(300, 'p') + "/tâche.zib";
  {
    RecentFiles recent;
    recent.Add("/home/student/sum.zib");
    recent.Add(long_path);
    ZoomPreference().Write(150);
  }
  const std::string before = read_whole(home.Preferences());
  ASSERT_NE(before, "");
  EXPECT_EQ(set_aside_damaged_preferences(user_preferences_path()), "");
  EXPECT_EQ(read_whole(home.Preferences()), before);
  EXPECT_FALSE(fs::exists(home.Preferences() + ".broken"));
  EXPECT_EQ(RecentFiles().paths(), (std::vector<std::string>{long_path, "/home/student/sum.zib"}));
  EXPECT_EQ(ZoomPreference().Read(), 150);
}

// Hundreds of damaged variants of a sound file: every one the check lets through is read by the
// toolkit itself, in this process, without harm.
TEST(PreferencesFile, TheToolkitReadsEveryFileTheCheckPasses) {
  HomeFolder home;
  {
    RecentFiles recent;
    recent.Add("/home/student/" + std::string(200, 'a') + ".zib");
    recent.Add("/home/student/sum.zib");
    ZoomPreference().Write(125);
  }
  const std::string sound = read_whole(home.Preferences());
  const std::string pieces[] = {"[", "]", "+", ":", "\n", "./", "[.]", "[./", "/", ";", "\\", "."};
  std::mt19937 generator(20261215);
  int passed = 0;
  for (int round = 0; round < 800; ++round) {
    std::string text = sound;
    const int edits = 1 + static_cast<int>(generator() % 4);
    for (int edit = 0; edit < edits && !text.empty(); ++edit) {
      const size_t at = generator() % text.size();
      switch (generator() % 4) {
        case 0:
          text.insert(at, pieces[generator() % std::size(pieces)]);
          break;
        case 1:
          text.erase(at, 1 + generator() % 20);
          break;
        case 2:
          text[at] = static_cast<char>(generator() & 0xFF);
          break;
        default:
          text.resize(at);
      }
    }
    if (!preferences_damage(text).empty()) continue;
    ++passed;
    write_whole(home.Preferences(), text);
    RecentFiles recent;
    EXPECT_LE(recent.paths().size(), static_cast<size_t>(RecentFiles::kMaxFiles));
    ZoomPreference().Read();
  }
  // The variants must reach the toolkit often enough to mean something.
  EXPECT_GT(passed, 80);
}

}  // namespace
