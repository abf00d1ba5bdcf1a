// The document as the automation class "Cvnwhite.Document": one method, OpenPicture.
#pragma once

#include "automation/dispatch_object.h"

namespace cvnwhite {

class CCvnwhiteDoc;

class CCvnwhiteAutomation : public automation::DispatchObject {
 public:
  explicit CCvnwhiteAutomation(CCvnwhiteDoc& doc);

  static constexpr automation::DispId kOpenPicture = 1;

 private:
  CCvnwhiteDoc& doc_;
};

}  // namespace cvnwhite
