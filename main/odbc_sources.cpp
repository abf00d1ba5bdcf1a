// The ODBC data sources the driver manager knows, filtered by their driver's description.
#include <sql.h>
#include <sqlext.h>

#include <cstring>

#include "installed_functions.h"
#include "module.h"

extern "C" {

int getODBCDataSourceNames(char* driver_prefix, char* field) {
  SQLHENV environment = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocEnv(&environment))) return 1;

  const std::string prefix = corvmain::installed::text_of(driver_prefix);
  const std::string field_name = corvmain::installed::text_of(field);
  SQLCHAR name[30];
  SQLCHAR description[300];
  SQLSMALLINT name_length = 0;
  SQLSMALLINT description_length = 0;
  int occurrence = 1;
  SQLRETURN result;
  // Success with information means a name or description arrived cut; it is still listed.
  while (SQL_SUCCEEDED(result = SQLDataSources(environment, SQL_FETCH_NEXT, name, sizeof name, &name_length,
                                               description, sizeof description, &description_length))) {
    const char* driver = reinterpret_cast<const char*>(description);
    if (prefix.empty() || std::strncmp(driver, prefix.c_str(), prefix.size()) == 0) {
      sm_i_putfield(field_name.c_str(), occurrence, reinterpret_cast<const char*>(name));
      ++occurrence;
    }
  }
  SQLFreeEnv(environment);
  return result == SQL_NO_DATA ? 0 : 1;
}

}  // extern "C"
