// Word lists the sample base is made of. Person and company names are combined at random from
// first names, family names and words, so they name nobody in particular.
#pragma once

#include <string>
#include <vector>

namespace samples::generator::names {

extern const std::vector<std::string> first_names;
extern const std::vector<std::string> family_names;
extern const std::vector<std::string> company_words;
extern const std::vector<std::string> insurer_endings;
extern const std::vector<std::string> business_endings;
extern const std::vector<std::string> facility_names;
extern const std::vector<std::string> departments;
extern const std::vector<std::string> sentences;

struct WorkQueue {
    std::string code, label;
};
extern const std::vector<WorkQueue> work_queues;

// Document types by the kind of cabinet they are filed in.
enum class Family { Clinical, Correspondence, Billing, Consent, Vendor, Employer, Staff, Facility };
struct TypeDefinition {
    std::string description;
    int format_id;  // 1 TIFF, 2 JPEG, 3 text
    Family family;
    bool has_service_date;
    std::vector<std::string> titles;
};
extern const std::vector<TypeDefinition> type_definitions;

}  // namespace samples::generator::names
