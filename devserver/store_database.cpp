#include "devserver/store_database.h"

#include "devserver/store_migrations.h"

namespace torv::devserver {

StoreDatabase::StoreDatabase(const std::string& path, int readers) : mDb(std::make_unique<SqliteDb>(path)) {
  {
    std::lock_guard lock(mMutex);
    StoreMigrations::Apply(*mDb);
  }
  // Opened once the schema is current, so no reader sees it half made.
  mReaders = std::make_unique<ReaderPool>(path, readers);
}

}  // namespace torv::devserver
