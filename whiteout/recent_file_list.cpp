#include "recent_file_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace cvnwhite {

namespace {

constexpr const char* kSection = "[Recent File List]";

}  // namespace

std::string RecentFileList::ProgramProfile() {
  std::string base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) base = config;
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.config";
  else base = "/tmp";
  return base + "/corvane/cvnwhite.ini";
}

RecentFileList::RecentFileList(std::size_t size, std::string path)
    : size_(size), path_(path.empty() ? ProgramProfile() : std::move(path)) {
  std::ifstream in(path_);
  bool in_section = false;
  std::vector<std::pair<int, std::string>> numbered;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      in_section = line == kSection;
      continue;
    }
    if (!in_section || line.rfind("File", 0) != 0) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 4) continue;
    const std::string digits = line.substr(4, equals - 4);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 3) continue;
    const std::string file = line.substr(equals + 1);
    // A name with a line break left (a line ending "\r\r\n") is none that Add keeps, and
    // written back it would read as another.
    if (!file.empty() && file.find('\r') == std::string::npos) numbered.emplace_back(std::stoi(digits), file);
  }
  std::sort(numbered.begin(), numbered.end());
  for (auto& [n, file] : numbered) {
    if (files_.size() < size_ && std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
  }
}

bool RecentFileList::Add(const std::string& file) {
  if (file.empty() || size_ == 0) return true;
  // A line of the profile cannot hold a line break: written, the name would read back as
  // another name, or as two.
  if (file.find_first_of("\r\n") != std::string::npos) return false;
  const std::string full = QFileInfo(QString::fromStdString(file)).absoluteFilePath().toStdString();
  std::erase(files_, full);
  files_.insert(files_.begin(), full);
  if (files_.size() > size_) files_.resize(size_);
  return Write();
}

bool RecentFileList::Write() const {
  const QString path = QString::fromStdString(path_);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile out(path);  // a temporary file renamed over the profile: never half written
  if (!out.open(QIODevice::WriteOnly)) return false;
  std::string text = std::string(kSection) + "\n";
  for (size_t i = 0; i < files_.size(); ++i) text += "File" + std::to_string(i + 1) + "=" + files_[i] + "\n";
  out.write(text.data(), static_cast<qint64>(text.size()));
  return out.commit();
}

}  // namespace cvnwhite
