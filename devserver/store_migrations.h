#pragma once
// The numbered schema changes of the devserver's database, applied in order on opening, so
// that every database made by an older server is brought forward.

#include "devserver/sqlite_db.h"

namespace torv::devserver {

class StoreMigrations {
 public:
  // The schema version this server writes (the number of migrations).
  static int Version();
  // Brings the database up to Version(); throws when it is newer than this server.
  static void Apply(SqliteDb& db);
};

}  // namespace torv::devserver
