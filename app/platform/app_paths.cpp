/*
 * Settles the data and assets folders for a run. For each, the first non-empty source wins, and
 * the result is made absolute, so a later change of working directory does not move it.
 */
#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace torv::shell {

namespace {
bool HasAssets(const QString& dir) { return !dir.isEmpty() && QFileInfo(dir + QStringLiteral("/Language.txt")).exists(); }
}  // namespace

AppPaths AppPaths::Resolve(const QString& dataOverride, const QString& assetsOverride) {
  AppPaths paths;
  paths.data = dataOverride;
  if (paths.data.isEmpty()) paths.data = qEnvironmentVariable("TORVCARD_DATA_DIR");
  if (paths.data.isEmpty()) paths.data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  paths.data = QDir(paths.data).absolutePath();
  QDir().mkpath(paths.data);

  paths.assets = assetsOverride;
  if (paths.assets.isEmpty()) paths.assets = qEnvironmentVariable("TORVCARD_ASSETS_DIR");
  if (paths.assets.isEmpty()) {
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString candidates[] = {exeDir + QStringLiteral("/assets"), exeDir + QStringLiteral("/../share/torvcard/assets"),
                                  QStringLiteral(TORV_SOURCE_ASSETS_DIR)};
    // The first candidate holding Language.txt wins, so an assets folder without that file is
    // passed over. A folder named by the override or the environment is taken without this test.
    for (const auto& c : candidates) {
      if (HasAssets(c)) {
        paths.assets = c;
        break;
      }
    }
    // The source tree's path stands even when the test failed there too.
    if (paths.assets.isEmpty()) paths.assets = QStringLiteral(TORV_SOURCE_ASSETS_DIR);
  }
  paths.assets = QDir(paths.assets).absolutePath();
  return paths;
}

}  // namespace torv::shell
