#pragma once
// Where the app keeps its files and where it finds the ones it ships with.
//   data:   --data <dir>, else TORVCARD_DATA_DIR, else the platform's app data folder
//   assets: --assets <dir>, else TORVCARD_ASSETS_DIR, else "assets" beside the executable or
//           in the share folder of an install, else the source tree's assets (a build tree)

#include <QString>

namespace torv::shell {

struct AppPaths {
  QString data;
  QString assets;

  // Both folders resolved; the data folder is created. `dataOverride` / `assetsOverride` come
  // from the command line and win when not empty.
  static AppPaths Resolve(const QString& dataOverride = {}, const QString& assetsOverride = {});
};

}  // namespace torv::shell
