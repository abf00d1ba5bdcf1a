// Bundles: named lists of data items that one part of an application sends and another
// receives. sm_send carries commands of the form
//   bundle "name" data "item", "item", ...
// where a double quote inside an item is doubled ("a""b" is a"b).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace runtime::detail {

struct BundleCommand {
  std::string name;
  std::vector<std::string> items;
};

// False with the reason in *error when the command is not a bundle command.
bool parse_bundle_command(const std::string& command, BundleCommand* out, std::string* error);

class BundleStore {
 public:
  void put(BundleCommand bundle);  // replaces a bundle of the same name
  const std::vector<std::string>* items(const std::string& name) const;
  void clear();

 private:
  std::map<std::string, std::vector<std::string>> bundles_;
};

}  // namespace runtime::detail
