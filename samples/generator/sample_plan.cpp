/*
 * Decides the whole content of a sample base in memory from PlanOptions: cabinets, folders,
 * formats, types, groups, users, menus, deferred queues and documents. make_sample_plan forks one
 * seeded SampleRandom into four streams, used in turn for folders, users, documents and queues.
 * Cabinets come from a fixed catalogue, extended with generated department and storage-box
 * cabinets. Each cabinet's Kind then decides its folders and which type families its documents
 * draw from. Filing a document in a folder clears that folder's leaf flag, and folders are grouped
 * by cabinet id at the end. Two builders also give the SQL text the tree runs for folders and
 * recent documents.
 */
#include "sample_plan.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

#include "sample_names.h"
#include "sample_random.h"

namespace samples::generator {

namespace {

using names::Family;

// Decides which folders a cabinet gets and which type families its documents use. Department
// covers generated cabinets 11 to 99, and DocumentCabinet covers ids of 100 and above.
enum class Kind {
    Patients, Physicians, Insurers, Employers, WorkQueues, Vendors, Staff, Facilities,
    Department, Recent, Deferred, DocumentCabinet
};

// Kind lives only here and in ChosenCabinet, not in the Cabinet row that goes into the plan.
struct CabinetDefinition {
    int id;
    const char* description;
    int seq_no;
    Kind kind;
};

// In the order cabinets are added as --cabinets grows; seq_no gives the order on screen.
const CabinetDefinition kCatalogue[] = {
    {1, "Patients", 10, Kind::Patients},
    {kRecentCabinet, "Recent Documents", 5, Kind::Recent},
    {100, "Unfiled Scans", 900, Kind::DocumentCabinet},
    {2, "Physicians", 20, Kind::Physicians},
    {3, "Insurance Carriers", 30, Kind::Insurers},
    {kDeferredCabinet, "Deferred Documents", 8, Kind::Deferred},
    {8, "Work Queues", 7, Kind::WorkQueues},
    {4, "Employers", 40, Kind::Employers},
    {101, "Correspondence Archive", 910, Kind::DocumentCabinet},
    {5, "Vendors", 50, Kind::Vendors},
    {6, "Staff", 60, Kind::Staff},
    {7, "Facilities", 70, Kind::Facilities},
    {102, "Legal Holds", 920, Kind::DocumentCabinet},
};
// 13 entries, so --cabinets up to 13 takes a prefix of kCatalogue and larger counts add generated
// cabinets.
constexpr int kCatalogueSize = static_cast<int>(std::size(kCatalogue));
// Generated departments take ids 11 to 99, 89 in all; once these are used, every further extra
// cabinet is a storage box.
constexpr int kFirstDepartmentId = 11;
constexpr int kLastDepartmentId = 99;
// Upper bounds enforced by check_plan_options; lower bounds are 1 cabinet and 0 folders or
// documents.
constexpr int kMaxCabinets = 200;
constexpr int kMaxFolders = 2000;
constexpr int kMaxDocuments = 100000;

// Menus and the groups whose documents may be selected together.
constexpr int kStandardMenu = 1, kRecentMenu = 2, kDeferredMenu = 3, kDocumentCabinetMenu = 4;

// Unlisted kinds share the standard menu. choose_cabinets also copies the menu id into
// menu_group_id.
int menu_of(Kind kind) {
    switch (kind) {
        case Kind::Recent: return kRecentMenu;
        case Kind::Deferred: return kDeferredMenu;
        case Kind::DocumentCabinet: return kDocumentCabinetMenu;
        default: return kStandardMenu;
    }
}

// An empty list puts no limit on the type. That holds for Recent, Deferred, WorkQueues and
// DocumentCabinet, and for documents filed nowhere.
std::vector<Family> families_of(Kind kind) {
    switch (kind) {
        case Kind::Patients:
            return {Family::Clinical, Family::Correspondence, Family::Billing, Family::Consent};
        case Kind::Physicians: return {Family::Correspondence, Family::Clinical};
        case Kind::Insurers: return {Family::Billing};
        case Kind::Employers: return {Family::Employer, Family::Correspondence};
        case Kind::Vendors: return {Family::Vendor};
        case Kind::Staff: return {Family::Staff};
        case Kind::Facilities: return {Family::Facility};
        case Kind::Department:
            return {Family::Clinical, Family::Correspondence, Family::Consent};
        default: return {};  // any type
    }
}

// Dates as days since 1970-01-01 (proleptic Gregorian).
int days_from_civil(int y, int m, int d) {
    // Years are counted from March 1, so January and February belong to the year before and a leap
    // day falls at the end of the counted year.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Day of the year counted from March 1; (153 * month + 2) / 5 gives the running total of the
    // 31- and 30-day months.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Subtracting 719468 makes 1970-01-01 day 0. For 2003-01-01: y becomes 2002, era is 5, yoe is
    // 2, doy is 306, doe is 1036, and 730485 + 1036 - 719468 = 12053.
    return era * 146097 + doe - 719468;
}

// Inverse of days_from_civil, so 12053 gives 2003, 1, 1. Subtracting 146096 before dividing rounds
// down for days before year 0.
void civil_from_days(int z, int& y, int& m, int& d) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    // The divisions by 1460, 36524 and 146096 take out the leap days within the 400-year era
    // before dividing by 365.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    // yoe counts from March, so January and February move into the next calendar year.
    y = yoe + era * 400 + (m <= 2);
}

// seconds is the time of day, 0 to 86399. For example day 12053 with 30600 seconds gives
// "2003-01-01 08:30:00".
std::string timestamp(int day, int seconds) {
    int y, m, d;
    civil_from_days(day, y, m, d);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    return text;
}

// Pads with zeros to width but never cuts, so digits(7, 4) is "0007" and digits(12345, 4) is
// "12345".
std::string digits(long long value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    return text;
}

// Unique person names: "Family, First", with a middle initial once the plain pairs run out.
class PersonNames {
public:
    // Keeps a reference to random, so that generator must outlive this object.
    explicit PersonNames(SampleRandom& random) : random_(random) {}
    // Draws until "Family, First" is new for this instance. Attempts 0 to 20 use plain first
    // names. From attempt 21 on, a random initial such as " K." is added, which widens the set of
    // possible names.
    std::pair<std::string, std::string> next() {
        for (int attempt = 0;; ++attempt) {
            std::string first = random_.pick(names::first_names);
            if (attempt > 20) first += " " + std::string(1, static_cast<char>('A' + random_.below(26))) + ".";
            std::string family = random_.pick(names::family_names);
            if (used_.insert(family + ", " + first).second) return {first, family};
        }
    }

private:
    SampleRandom& random_;
    // Only names from this instance count. make_sample_plan uses one instance for folders and
    // another for users, so a user may share a name with a folder.
    std::set<std::string> used_;
};

// Increasing numbers with random gaps, so codes look issued over time and never repeat.
class CodeNumbers {
public:
    CodeNumbers(SampleRandom& random, int start) : random_(random), value_(start) {}
    // Each call adds random.between(1, 9) to the running value. The value is held in an int, so
    // with a start of 500 codes might run 503, 511, 512.
    int next() { return value_ += random_.between(1, 9); }

private:
    SampleRandom& random_;
    int value_;
};

// Pairs a Cabinet row with its Kind, which the Cabinet struct itself does not carry.
struct ChosenCabinet {
    Cabinet cabinet;
    Kind kind;
};

// Takes the first count catalogue entries, then makes extras. With extra = i - 13, each extra
// where extra % 4 == 3 becomes a storage box, and the others become departments. For count 17,
// extras 0 to 2 are departments 11, 12 and 13 with seq_no 101 to 103. Extra 3 is id 103, "Storage
// Box 3", with seq_no 931.
std::vector<ChosenCabinet> choose_cabinets(int count) {
    std::vector<ChosenCabinet> chosen;
    int department = 0, box = 0;
    for (int i = 0; i < count; ++i) {
        if (i < kCatalogueSize) {
            const auto& c = kCatalogue[i];
            chosen.push_back({{c.id, c.description, c.seq_no, menu_of(c.kind), 0}, c.kind});
            continue;
        }
        int extra = i - kCatalogueSize;
        bool storage = extra % 4 == 3 || kFirstDepartmentId + department > kLastDepartmentId;
        if (storage) {
            int id = 103 + box++;
            chosen.push_back({{id, "Storage Box " + std::to_string(id - 100), 930 + box,
                               kDocumentCabinetMenu, 0},
                              Kind::DocumentCabinet});
        } else {
            const auto& name = names::departments[static_cast<size_t>(department) %
                                                  names::departments.size()];
            // Department names repeat once the list runs out. With N names, department N reuses
            // the first name as "<name> 2 Files".
            int round = department / static_cast<int>(names::departments.size());
            std::string description = name + (round ? " " + std::to_string(round + 1) : "") + " Files";
            int id = kFirstDepartmentId + department++;
            chosen.push_back(
                {{id, description, 100 + department, kStandardMenu, 0}, Kind::Department});
        }
    }
    // Catalogue and generated entries are all built with menu_group_id 0; here each cabinet gets
    // its own menu id as its group.
    for (auto& c : chosen) c.cabinet.menu_group_id = c.cabinet.menu_id;
    // Stable sort into display order, so the first nine catalogue entries come out as Recent (5),
    // Work Queues (7), Deferred (8), Patients (10) and so on.
    std::stable_sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) {
        return a.cabinet.seq_no < b.cabinet.seq_no;
    });
    return chosen;
}

// Labels can repeat; callers that need distinct labels pass them through unique_label.
std::string company(SampleRandom& random, const std::vector<std::string>& endings) {
    return random.pick(names::company_words) + " " + random.pick(endings);
}

// Appends count folders to folders for kinds that have folders. For Recent, Deferred and
// DocumentCabinet kinds, the default case returns on the first pass, before any folder is added.
// Each folder starts as a leaf until a document is filed in it.
void make_folders(const ChosenCabinet& c, int count, SampleRandom& random, PersonNames& people,
                  std::vector<Folder>& folders) {
    const int id = c.cabinet.id;
    std::set<std::string> labels;
    // A repeated label gets the code number n added. A second label "X Health" with n 517 becomes
    // "X Health (517)", and the new form is recorded too.
    auto unique_label = [&](std::string label, int number) {
        if (!labels.insert(label).second) {
            label += " (" + std::to_string(number) + ")";
            labels.insert(label);
        }
        return label;
    };
    // Each cabinet draws its own start from 100 to 900, so code ranges differ between cabinets.
    CodeNumbers numbers(random, random.between(100, 900));
    for (int i = 0; i < count; ++i) {
        int n = numbers.next();
        Folder f{id, "", "", true};
        switch (c.kind) {
            case Kind::Patients: {
                auto [first, family] = people.next();
                // Patient codes scale n by 7 from 100000, so n 412 gives "102884".
                f.code = std::to_string(100000 + n * 7);
                f.label = family + ", " + first;
                break;
            }
            case Kind::Physicians: {
                auto [first, family] = people.next();
                f.code = "DR" + digits(n, 4);
                f.label = "Dr. " + first + " " + family;
                break;
            }
            case Kind::Insurers:
                f.code = "INS" + digits(n, 4);
                f.label = unique_label(company(random, names::insurer_endings), n);
                break;
            case Kind::Employers:
                f.code = "EMP" + digits(n, 4);
                f.label = unique_label(company(random, names::business_endings), n);
                break;
            case Kind::Vendors:
                f.code = "V" + digits(n, 4);
                f.label = unique_label(company(random, names::business_endings), n);
                break;
            case Kind::WorkQueues:
                // The first folders take the fixed queue list in order. Later ones are numbered by
                // position, so the seventh becomes "QUEUE 07" when the list is shorter.
                if (static_cast<size_t>(i) < names::work_queues.size()) {
                    f.code = names::work_queues[static_cast<size_t>(i)].code;
                    f.label = names::work_queues[static_cast<size_t>(i)].label;
                } else {
                    f.code = "QUEUE " + digits(i + 1, 2);
                    f.label = "Work Queue " + digits(i + 1, 2);
                }
                break;
            case Kind::Staff: {
                auto [first, family] = people.next();
                f.code = "S" + digits(n, 4);
                f.label = family + ", " + first;
                break;
            }
            case Kind::Facilities:
                // Facility codes follow position, not n: F001, F002 and so on.
                f.code = "F" + digits(i + 1, 3);
                f.label = static_cast<size_t>(i) < names::facility_names.size()
                              ? names::facility_names[static_cast<size_t>(i)]
                              : "Site " + digits(i + 1, 3);
                break;
            case Kind::Department: {
                auto [first, family] = people.next();
                // The cabinet id is part of the code, so cabinet 11 with n 345 gives "D11-00345"
                // and codes never clash across department cabinets.
                f.code = "D" + std::to_string(id) + "-" + digits(n, 5);
                f.label = family + ", " + first;
                break;
            }
            default:
                return;  // cabinets without folders
        }
        folders.push_back(std::move(f));
    }
}

// Ids 1 to 6 are the ones make_type_groups and make_users refer to; group 1 is the administrators.
std::vector<Group> make_groups() {
    return {{1, "Administrators"}, {2, "Front Office"},    {3, "Clinical Staff"},
            {4, "Billing"},        {5, "Medical Records"}, {6, "Human Resources"}};
}

// Relies on types[i] being built from type_definitions[i] in the same order, as make_sample_plan
// does. Each type gets group 1. The set drops repeats, so "Insurance Card" adds group 2 only once
// even when its family already has it.
std::vector<std::pair<int, int>> make_type_groups(const std::vector<DocType>& types) {
    std::vector<std::pair<int, int>> rows;
    for (size_t i = 0; i < types.size(); ++i) {
        const auto& def = names::type_definitions[i];
        const int type = types[i].id;
        std::set<int> groups = {1};
        switch (def.family) {
            case Family::Clinical: groups.insert({3, 5}); break;
            case Family::Correspondence: groups.insert({2, 3, 5}); break;
            case Family::Billing: groups.insert({4, 5}); break;
            case Family::Consent: groups.insert({2, 3, 4, 5}); break;
            case Family::Employer: groups.insert({4, 5}); break;
            case Family::Vendor: groups.insert(4); break;
            case Family::Staff: groups.insert(6); break;
            case Family::Facility: break;
        }
        if (def.description == "Insurance Card") groups.insert(2);
        for (int g : groups) rows.emplace_back(type, g);
    }
    return rows;
}

// "admin" comes first, then one user for each entry in memberships. A login is the lowered first
// initial plus the letters of the family name, so "Ada" and "Van Dorn" give "avandorn". A later
// clash gets "avandorn2", then "avandorn3".
std::vector<User> make_users(PersonNames& people) {
    std::vector<User> users = {{"admin", "System Administrator", {1}}};
    const std::vector<std::vector<int>> memberships = {{2}, {3}, {4}, {5}, {3, 5}, {2, 4}, {6}, {3}};
    std::set<std::string> logins = {"admin"};
    for (const auto& groups : memberships) {
        auto [first, family] = people.next();
        std::string login(1, static_cast<char>(std::tolower(static_cast<unsigned char>(first[0]))));
        for (char ch : family)
            if (std::isalpha(static_cast<unsigned char>(ch)))
                login += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        std::string base = login;
        for (int n = 2; !logins.insert(login).second; ++n) login = base + std::to_string(n);
        users.push_back({login, first + " " + family, groups});
    }
    return users;
}

// Builds the menu rows for each menu id, node level and menu type. Several items, such as refresh
// and open, are shared across menus, so an action id keeps one picture everywhere.
std::vector<MenuItem> make_menus() {
    struct Item {
        const char* description;
        int action_id, pic_id;
    };
    std::vector<MenuItem> items;
    // seq_id restarts at 10 for each call and steps by 10. A menu's "S" and "M" rows at the same
    // level therefore both start at 10.
    auto add = [&](int menu, int level, const char* type, std::initializer_list<Item> list) {
        int seq = 0;
        for (const auto& item : list)
            items.push_back({menu, level, type, seq += 10, item.description, item.action_id,
                             item.pic_id});
    };
    // A separator row has the text "-" and action and picture 0.
    const Item separator{"-", 0, 0};
    const Item refresh{"Refresh", 1, 1}, expand{"Expand All", 2, 2};
    const Item open{"Open", 10, 5}, properties{"Properties", 11, 0}, whiteout{"Whiteout Page", 12, 3};
    const Item print{"Print", 13, 4}, fax{"Fax", 14, 6}, remove{"Delete", 15, 8};
    const Item move{"Move to Folder", 16, 2}, letter{"Write Letter", 17, 7};
    const Item open_all{"Open All", 20, 5}, print_all{"Print All", 21, 4}, fax_all{"Fax All", 22, 6};
    const Item delete_all{"Delete All", 23, 8}, print_list{"Print List", 4, 4};

    add(kStandardMenu, 0, "S", {refresh, expand});
    add(kStandardMenu, 1, "S", {{"Refresh Folder", 1, 1}, expand, separator, {"Folder Report", 3, 3}});
    add(kStandardMenu, 2, "S", {refresh, print_list});
    add(kStandardMenu, 3, "S",
        {open, properties, separator, whiteout, print, fax, letter, separator, remove});
    add(kStandardMenu, 3, "M", {open_all, print_all, fax_all, separator, delete_all});

    add(kRecentMenu, 0, "S", {refresh});
    add(kRecentMenu, 2, "S", {refresh});
    add(kRecentMenu, 3, "S", {open, properties, print, fax});
    add(kRecentMenu, 3, "M", {open_all, print_all});

    add(kDeferredMenu, 0, "S", {refresh});
    add(kDeferredMenu, 2, "S", {{"Refresh Queue", 1, 1}, {"Open Queue Folder", 30, 0}});
    add(kDeferredMenu, 3, "S", {open, {"File Document", 31, 2}, separator, remove});

    add(kDocumentCabinetMenu, 0, "S", {refresh});
    add(kDocumentCabinetMenu, 2, "S", {print_list});
    add(kDocumentCabinetMenu, 3, "S", {open, properties, move, print, fax});
    add(kDocumentCabinetMenu, 3, "M", {open_all, print_all, fax_all});
    return items;
}

// Four queues. The first gets 2 to 4 numbered scans, and Mailroom stays empty. Fax names such as
// "fax-20051214-0930.tif" are random and can collide, so the inbox list is sorted and repeats are
// dropped, which may leave fewer files than were drawn.
std::vector<DeferredQueue> make_deferred_queues(SampleRandom& random) {
    std::vector<DeferredQueue> queues = {{"Front Desk Scanner", {}}, {"Fax Inbox", {}},
                                         {"Mailroom", {}}, {"@INTERNAL@", {}}};
    for (int i = 1, n = random.between(2, 4); i <= n; ++i)
        queues[0].files.push_back("scan-" + digits(i, 4) + ".tif");
    for (int i = 1, n = random.between(1, 3); i <= n; ++i)
        queues[1].files.push_back("fax-200512" + digits(random.between(1, 28), 2) + "-" +
                                  digits(random.between(800, 1759), 4) + ".tif");
    std::sort(queues[1].files.begin(), queues[1].files.end());
    queues[1].files.erase(std::unique(queues[1].files.begin(), queues[1].files.end()),
                          queues[1].files.end());
    queues[3].files.push_back("pending-0001.tif");
    return queues;
}

}  // namespace

int code_type_of(int cabinet_id) {
    switch (cabinet_id) {
        case 1: return 4;
        case 2: return 3;
        case 3: return 2;
        case 4: return 1;
        default: return cabinet_id >= kFirstDocumentCabinet ? kFirstDocumentCabinet : cabinet_id;
    }
}

// Decided by id alone, so Work Queues (8) counts as having folders even when --folders is 0.
bool has_folders(int cabinet_id) {
    return cabinet_id < kFirstDocumentCabinet && cabinet_id != kRecentCabinet &&
           cabinet_id != kDeferredCabinet;
}

// Both bounds are inclusive; the seed is not checked.
void check_plan_options(const PlanOptions& options) {
    if (options.cabinets < 1 || options.cabinets > kMaxCabinets)
        throw std::invalid_argument("--cabinets must be 1 to " + std::to_string(kMaxCabinets));
    if (options.folders < 0 || options.folders > kMaxFolders)
        throw std::invalid_argument("--folders must be 0 to " + std::to_string(kMaxFolders));
    if (options.documents < 0 || options.documents > kMaxDocuments)
        throw std::invalid_argument("--documents must be 0 to " + std::to_string(kMaxDocuments));
}

SamplePlan make_sample_plan(const PlanOptions& options) {
    check_plan_options(options);

    // Each fork hands one part of the plan its own stream. The order of these forks and of the
    // calls below decides what a given seed produces.
    SampleRandom root(options.seed);
    SampleRandom folder_random = root.fork(), user_random = root.fork(),
                 document_random = root.fork(), queue_random = root.fork();
    // Shares folder_random with make_folders, so name and code draws interleave in one stream.
    PersonNames people(folder_random);

    SamplePlan plan;
    auto chosen = choose_cabinets(options.cabinets);
    // Maps cabinet id to Kind. It is used to classify folders and documents, and to test for
    // cabinet 10, which is present only when --cabinets is at least 6.
    std::map<int, Kind> kinds;
    for (const auto& c : chosen) {
        plan.cabinets.push_back(c.cabinet);
        kinds[c.cabinet.id] = c.kind;
        make_folders(c, options.folders, folder_random, people, plan.folders);
    }

    // Ids must stay 1 to 3 in this order, because the document location looks up formats[format_id
    // - 1].
    plan.formats = {{1, "TIFF Image", "tif"}, {2, "JPEG Image", "jpg"}, {3, "Text Document", "txt"}};
    // Type ids are index + 1, and documents set type_id the same way.
    for (size_t i = 0; i < names::type_definitions.size(); ++i)
        plan.types.push_back({static_cast<int>(i) + 1, names::type_definitions[i].description,
                              names::type_definitions[i].format_id});
    plan.groups = make_groups();
    plan.type_groups = make_type_groups(plan.types);
    PersonNames user_people(user_random);
    plan.users = make_users(user_people);
    plan.menu_items = make_menus();
    if (kinds.count(kDeferredCabinet)) plan.deferred_queues = make_deferred_queues(queue_random);

    // Where documents can be filed: any folder, or a cabinet of 100 or more.
    std::vector<size_t> all_folders, physician_folders, queue_folders;
    // Indexes into plan.folders, which stays unsorted and unresized until the document loop ends.
    for (size_t i = 0; i < plan.folders.size(); ++i) {
        all_folders.push_back(i);
        Kind kind = kinds[plan.folders[i].cabinet_id];
        if (kind == Kind::Physicians) physician_folders.push_back(i);
        if (kind == Kind::WorkQueues) queue_folders.push_back(i);
    }
    // With the default 9 cabinets this list is {100, 101}.
    std::vector<int> document_cabinets;
    for (const auto& c : plan.cabinets)
        if (c.id >= kFirstDocumentCabinet) document_cabinets.push_back(c.id);

    SampleRandom& random = document_random;
    // first_day is 12053. Documents are dated from 2003-01-01 to 2005-12-31, but an added date may
    // run up to 30 days past the end.
    const int first_day = days_from_civil(2003, 1, 1);
    const int last_day = days_from_civil(2005, 12, 31);
    // Starts at first_day, so with no documents recent_since becomes "2002-12-02 00:00:00".
    int newest_day = first_day;
    for (int i = 0; i < options.documents; ++i) {
        Document doc{};
        doc.doc_id = 1001 + i;

        Kind kind = Kind::DocumentCabinet;
        Folder* folder = nullptr;
        // Short-circuit evaluation means percent(85) is drawn only when there are both folders and
        // document cabinets. With neither, the document gets no filing and its kind stays
        // DocumentCabinet.
        bool to_folder = !all_folders.empty() && (document_cabinets.empty() || random.percent(85));
        if (to_folder) {
            folder = &plan.folders[random.pick(all_folders)];
            kind = kinds[folder->cabinet_id];
            doc.filings.push_back({folder->cabinet_id, folder->code, code_type_of(folder->cabinet_id)});
            folder->leaf = false;
        } else if (!document_cabinets.empty()) {
            int cabinet = random.pick(document_cabinets);
            doc.filings.push_back({cabinet, "", code_type_of(cabinet)});
        }

        std::vector<size_t> candidates;
        auto families = families_of(kind);
        // An empty families list lets any type in.
        for (size_t t = 0; t < names::type_definitions.size(); ++t)
            if (families.empty() || std::find(families.begin(), families.end(),
                                              names::type_definitions[t].family) != families.end())
                candidates.push_back(t);
        const size_t type_index = random.pick(candidates);
        const auto& def = names::type_definitions[type_index];
        doc.type_id = static_cast<int>(type_index) + 1;
        doc.format_id = def.format_id;
        doc.title = random.pick(def.titles);

        // About 10% of documents get no doc_date.
        int day = random.between(first_day, last_day);
        if (!random.percent(10)) doc.doc_date = timestamp(day, 0);
        if (def.has_service_date && random.percent(80))
            doc.service_date = timestamp(day - random.between(0, 14), 0);
        int added = day + random.between(0, 30);
        newest_day = std::max(newest_day, added);
        // The added time is drawn from 28800 to 64799 seconds, which is 08:00:00 to 17:59:59.
        doc.add_sysdate = timestamp(added, random.between(8 * 3600, 18 * 3600 - 1));

        // TIFF documents get between(1, 3) + below(3) pages, capped at 5; other formats get one
        // page.
        doc.page_count = doc.format_id == 1 ? std::min(random.between(1, 3) + random.below(3), 5) : 1;
        // kind is Patients or Department only when a folder was picked, so folder is not null
        // here.
        if (kind == Kind::Patients || kind == Kind::Department) doc.chart_number = folder->code;
        if (def.family == Family::Billing)
            doc.reference_number = "CLM" + digits(random.between(100000000, 999999999), 9);
        else if (def.family == Family::Employer)
            doc.reference_number = "WC-" + doc.add_sysdate.substr(0, 4) + "-" +
                                   digits(random.between(1, 9999), 4);
        else if (random.percent(30))
            doc.reference_number = "REF-" + digits(random.between(1, 999999), 6);
        doc.add_user = random.pick(plan.users).login;
        doc.archived = random.percent(8);
        doc.location_id = doc.archived ? kArchiveLocation : kMainLocation;
        // The path is built from the added year and month, then the zero-padded id and the format
        // extension. An added date of 2004-03-17 for document 1001 as TIFF gives
        // "2004\03\00001001.tif".
        doc.location = doc.add_sysdate.substr(0, 4) + "\\" + doc.add_sysdate.substr(5, 2) + "\\" +
                       digits(doc.doc_id, 8) + "." + plan.formats[static_cast<size_t>(doc.format_id - 1)].extension;

        // Some documents are filed twice: with the physician, or in a work queue.
        if (kind == Kind::Patients && !physician_folders.empty() &&
            (def.family == Family::Clinical || def.family == Family::Correspondence) &&
            random.percent(30)) {
            Folder& extra = plan.folders[random.pick(physician_folders)];
            doc.filings.push_back({extra.cabinet_id, extra.code, code_type_of(extra.cabinet_id)});
            extra.leaf = false;
        }
        // Documents already filed in a work queue never get a second queue filing.
        if (!queue_folders.empty() && kind != Kind::WorkQueues && random.percent(10)) {
            Folder& extra = plan.folders[random.pick(queue_folders)];
            doc.filings.push_back({extra.cabinet_id, extra.code, code_type_of(extra.cabinet_id)});
            extra.leaf = false;
        }

        doc.body.push_back(def.description + ": " + doc.title);
        if (folder) doc.body.push_back(folder->label);
        if (doc.chart_number) doc.body.push_back("Chart " + *doc.chart_number);
        // Falls back to the added date when no doc_date was drawn.
        doc.body.push_back("Date " + (doc.doc_date ? doc.doc_date->substr(0, 10) : doc.add_sysdate.substr(0, 10)));
        for (int s = 0, n = random.between(3, 8); s < n; ++s) doc.body.push_back(random.pick(names::sentences));
        // Drawn after all other draws for the document, so it depends on everything drawn before
        // it in this stream.
        doc.page_seed = random.next();
        plan.documents.push_back(std::move(doc));
    }
    // Midnight 30 days before the latest added day.
    plan.recent_since = timestamp(newest_day - 30, 0).substr(0, 10) + " 00:00:00";

    // Runs after the document loop, whose index lists point into the unsorted vector. A stable
    // sort keeps generation order within each cabinet.
    std::stable_sort(plan.folders.begin(), plan.folders.end(),
                     [](const Folder& a, const Folder& b) { return a.cabinet_id < b.cabinet_id; });
    return plan;
}

// Columns follow the folder row contract, with rows ordered by label. The id is an int, so it goes
// straight into the SQL text.
std::string folder_statement(int cabinet_id) {
    return "SELECT tzo_folder.cabinet_id, tzo_folder.code, tzo_folder.label, tzo_folder.leaf_flag "
           "FROM tzo_folder WHERE tzo_folder.cabinet_id = " +
           std::to_string(cabinet_id) + " ORDER BY tzo_folder.label";
}

// Excludes archived documents. The comparison on add_sysdate works as text because "YYYY-MM-DD
// hh:mm:ss" sorts in date order.
std::string recent_documents_statement(const SamplePlan& plan) {
    // The columns of the tree's own document query, in its order; column 0 is not read.
    return "SELECT DISTINCT '' AS code, tzo_type.description, tzo_document.add_sysdate, "
           "tzo_document.doc_title, tzo_document.page_count, tzo_format.description AS format_desc, "
           "tzo_document.chart_number, tzo_document.reference_number, tzo_document.doc_date, "
           "tzo_document.service_date, tzo_document.add_user_id, tzo_document.doc_type_id, "
           "tzo_document.doc_id, tzo_type.icon_location AS type_icon, "
           "tzo_format.icon_location AS doc_icon, tzo_document.doc_size, "
           "tzo_document.document_location "
           "FROM (tzo_document INNER JOIN tzo_type ON tzo_document.doc_type_id = tzo_type.id) "
           "LEFT JOIN tzo_format ON tzo_document.format_id = tzo_format.id "
           "WHERE tzo_document.archive_flag = 0 AND tzo_document.add_sysdate >= '" +
           plan.recent_since +
           "' ORDER BY tzo_type.description, tzo_document.add_sysdate DESC";
}

}  // namespace samples::generator
