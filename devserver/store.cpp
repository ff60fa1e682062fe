/*
 * Opens and migrates the database through its base, then hands that same base to the four parts,
 * which are built in declaration order.
 */
#include "devserver/store.h"

#include "devserver/store_migrations.h"

namespace torv::devserver {

Store::Store(const std::string& path, int readers)
    : StoreDatabase(path, readers),
      AccountStore(static_cast<StoreDatabase&>(*this)),
      PlaceStore(static_cast<StoreDatabase&>(*this)),
      ShopOfferStore(static_cast<StoreDatabase&>(*this)),
      SocialStore(static_cast<StoreDatabase&>(*this)) {}

int Store::SchemaVersion() { return StoreMigrations::Version(); }

}  // namespace torv::devserver
