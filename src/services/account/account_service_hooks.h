#pragma once
// Connects the request queue and the account model to the services above them: it hands the
// queue its IAccountKeeping (the sign-in and play-data cache, card-background loading) and
// the account model its IAccountModelServices (the cache, icon and card-background loading,
// the master-card request, the account's country), and makes the queue react to a sign-out.
// The app calls it once at start-up, after the request queue exists; a new request queue
// needs it again.

class APICaller;

void InstallAccountServiceHooks(APICaller& api);
// The same on the running request queue (nothing to do while there is none).
void InstallAccountServiceHooks();
