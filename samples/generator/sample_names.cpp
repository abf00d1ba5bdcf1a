/*
 * Fixed word lists from which the generator builds names, companies, facilities, filler sentences,
 * work queues and document types. They are namespace-scope vectors built during static
 * initialisation. Reading them from another file's static initialiser would therefore depend on
 * initialisation order across files.
 */
#include "sample_names.h"

namespace samples::generator::names {

const std::vector<std::string> first_names = {
    "Anne",    "Marcus",  "Elena",   "Tobias",  "Priya",   "Gareth",  "Noemi",   "Declan",
    "Harriet", "Osman",   "Lucia",   "Wendell", "Imogen",  "Rafael",  "Beatrix", "Colm",
    "Dalia",   "Emory",   "Fenella", "Hugo",    "Ingrid",  "Jasper",  "Keziah",  "Leopold",
    "Mireille", "Nathaniel", "Ottilie", "Percival", "Rosalind", "Silas", "Thea",   "Ulrich",
    "Vivienne", "Winston", "Yara",    "Zachary", "Adele",   "Bertram", "Cordelia", "Dorian"};

// Entries such as "O'Brien" and "D'Angelo" contain a single quote, so any SQL literal made from
// them must double it.
const std::vector<std::string> family_names = {
    "Hartley",   "Whitfield", "Okonkwo",  "Lindqvist", "Marchetti", "O'Brien",   "Vasquez",
    "Pemberton", "Castellan", "Draycott", "Ellsworth", "Fairbanks", "Galloway",  "Holloway",
    "Iverson",   "Jessop",    "Kettering", "Lockhart", "Merriweather", "Northcott", "Oakes",
    "Pellegrini", "Quimby",   "Rowntree",  "Stanhope", "Thackeray", "Underhill", "Varga",
    "Winterbottom", "Yardley", "D'Angelo", "Ashdown",  "Blackwood", "Cartwright", "Dunmore",
    "Everhart",  "Fenwick",   "Greaves",   "Hollister", "Kingsley"};

const std::vector<std::string> company_words = {
    "Northgate", "Bluewater", "Keystone", "Summit",   "Lakeshore", "Pinecrest", "Riverbend",
    "Silverline", "Harborview", "Meadowbrook", "Ironwood", "Clearspring", "Redstone", "Oakhaven",
    "Granite",   "Westfield", "Brightwater", "Cedarpoint", "Foxhollow", "Stonebridge"};

// "Life & Health", like "Print & Copy" below, contains an ampersand as well as letters.
const std::vector<std::string> insurer_endings = {
    "Mutual Health", "Health Plan", "Benefit Trust", "Assurance", "Care Alliance",
    "Life & Health", "Insurance Co."};

const std::vector<std::string> business_endings = {
    "Freightways Inc.", "Logistics", "Manufacturing", "Foods Ltd.", "Building Supply",
    "Medical Supply", "Laboratories", "Print & Copy", "Cleaning Services", "Software"};

const std::vector<std::string> facility_names = {
    "Northside Clinic", "Main Street Office", "Riverside Surgery Center", "East Campus Lab",
    "Westfield Imaging", "Hillcrest Annex", "Downtown Pharmacy", "Records Warehouse"};

const std::vector<std::string> departments = {
    "Cardiology", "Dermatology", "Pediatrics", "Orthopedics", "Oncology", "Neurology",
    "Radiology", "Pharmacy", "Laboratory", "Physical Therapy", "Urology", "Ophthalmology",
    "Gastroenterology", "Endocrinology", "Rheumatology", "Pulmonology"};

// Each entry is one complete sentence ending in a period, so sentences can be joined with a blank
// between them.
const std::vector<std::string> sentences = {
    "Patient seen today for the concerns noted above.",
    "Results are within normal limits except as marked.",
    "Please review and sign at your earliest convenience.",
    "Follow up in four to six weeks or sooner if symptoms return.",
    "Copies sent to the referring physician and the patient.",
    "No known drug allergies on file.",
    "Claim submitted with the attached itemized statement.",
    "Payment has been applied to the account balance.",
    "Prior authorization number is listed on page one.",
    "The patient was advised of the findings by telephone.",
    "Medication list reviewed and updated.",
    "Please contact our office with any questions.",
    "Original document retained in the scanned record.",
    "Signature on file for the period of service.",
    "Recheck values at the next scheduled visit.",
    "Imaging was performed without contrast.",
    "Return to full duty is expected next month.",
    "Invoice terms are net thirty days.",
    "Inspection found no items requiring action.",
    "Training completed and certificate placed on file."};

// Each pair holds a short upper-case code and a longer title. "MD'S DESK" has both a quote and a
// blank in its code.
const std::vector<WorkQueue> work_queues = {
    {"INDEX", "Needs Indexing"},        {"SIGN", "Awaiting Signature"},
    {"CODING", "Coding Review"},        {"BILLING", "Billing Review"},
    {"MD'S DESK", "Physician's Desk"},  {"ROI", "Release of Information"},
    {"QA", "Quality Check"},            {"RESCAN", "Rescan Requested"}};

// Each entry lists, in the order of TypeDefinition's fields, a type name, a number, a Family, a
// flag and the subtitles for documents of that type. Family values from Clinical to Facility
// appear, and several types share one family.
const std::vector<TypeDefinition> type_definitions = {
    {"Lab Results", 1, Family::Clinical, true,
     {"Complete Blood Count", "Lipid Panel", "Basic Metabolic Panel", "Urinalysis",
      "Thyroid Panel", "Hemoglobin A1c"}},
    {"Radiology Report", 1, Family::Clinical, true,
     {"Chest X-Ray", "MRI Lumbar Spine", "CT Abdomen", "Ultrasound Pelvis", "Mammogram"}},
    {"Referral Letter", 3, Family::Correspondence, false,
     {"Referral to Cardiology", "Referral to Orthopedics", "Referral to Dermatology",
      "Consult Request"}},
    {"Progress Note", 1, Family::Clinical, true,
     {"Follow-up Visit", "Annual Physical", "Post-op Check", "Medication Review"}},
    {"Consent Form", 1, Family::Consent, false,
     {"Treatment Consent", "Privacy Acknowledgement", "Financial Policy", "Photo Release"}},
    {"Insurance Card", 2, Family::Billing, false,
     {"Front and Back", "Secondary Coverage", "Updated Card"}},
    {"Explanation of Benefits", 1, Family::Billing, true,
     {"Claim Payment", "Denial Notice", "Payment Adjustment"}},
    {"Claim Form", 1, Family::Billing, true, {"Professional Claim", "Facility Claim", "Corrected Claim"}},
    {"Correspondence", 3, Family::Correspondence, false,
     {"Records Request", "Appointment Reminder", "Letter of Medical Necessity", "Patient's Inquiry"}},
    {"Clinical Photo", 2, Family::Clinical, true, {"Wound Photo", "Skin Lesion", "Patient Photo ID"}},
    {"Invoice", 1, Family::Vendor, false, {"Medical Supplies", "Laboratory Services", "Equipment Lease"}},
    {"Work Status Report", 1, Family::Employer, true, {"Return to Work", "Light Duty", "Injury Report"}},
    {"Personnel Record", 3, Family::Staff, false,
     {"License Renewal", "Training Certificate", "Performance Review"}},
    {"Inspection Report", 1, Family::Facility, false,
     {"Fire Safety", "Infection Control", "Equipment Check"}}};

}  // namespace samples::generator::names
