#pragma once
// The root manager: created on first use, it owns for the whole run the session manager (on
// its own object "CloudNetManager" under the root manager's object), the account record and
// the language data. On creation it switches logging off, keeps its object across scene
// loads and sets the frame rate; what only the shell can do (vertical sync, running in the
// background, keeping the screen awake) goes through the IShellControls the shell hands down.

#include "root/application_quit.h"
#include "root/shell_controls.h"
#include "runtime/pv_singleton.h"

// Only what GM hands out is named here; whoever uses it includes its header
// (net/session/native_net_manager.h, root/db_manager.h, l10n/db_manager_language.h).
class NativeNetManager;

namespace PavoFramework {

class DBManager;
class DBManager_Language;

class GM : public Pv_Singleton<GM> {
 public:
  // What GM asks of the shell at creation; the shell hands it down before the first frame.
  // Not owned; the reset of a run clears it.
  static void SetShellControls(IShellControls* controls);

  // The session manager, made (and GM with it) on first use. Throws ApplicationQuitException
  // ("application quit") once the app is quitting.
  static NativeNetManager& NM();
  // The account record and the language data, made on first use; the same quitting rule.
  // They do not create GM.
  static DBManager& DBM();
  static DBManager_Language& DBMLan();

  // Ends the session (the session manager's Dispose).
  void Dispose();

 protected:
  void Awake() override;

 private:
  static void ThrowIfQuitting();
};

}  // namespace PavoFramework
