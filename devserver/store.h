#pragma once
// The devserver's persistent data in one SQLite database (store_database.h): accounts and
// players (account_store.h), places (place_store.h), what shops offer (shop_offer_store.h)
// and players among themselves (social_store.h). All calls are thread-safe; writes go one
// at a time through one connection, reads use connections of their own so that (with WAL)
// they never wait for a writer. Each call is one short statement or transaction.

#include <string>

#include "devserver/account_store.h"
#include "devserver/place_store.h"
#include "devserver/shop_offer_store.h"
#include "devserver/social_store.h"
#include "devserver/store_database.h"

namespace torv::devserver {

// The database is a base so that it exists before, and ends after, the parts that use it.
class Store : private StoreDatabase,
              public AccountStore,
              public PlaceStore,
              public ShopOfferStore,
              public SocialStore {
 public:
  // Opens (creating when missing) the database and brings its schema up to date.
  explicit Store(const std::string& path, int readers = 4);

  static int SchemaVersion();

  // The reads of one request, made while the result lives, in one read transaction (see
  // ReaderPool::Batch): for requests that only read.
  ReaderPool::Batch ReadTogether() { return ReaderPool::Batch(Readers()); }
};

}  // namespace torv::devserver
