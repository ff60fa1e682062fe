// TORV CARD on the desktop: the core's screens in a phone-sized Qt Quick window.
//
//   torvcard [--data DIR] [--assets DIR] [--deployment FILE]
//            [--demo OUT_DIR]       walk the screens and write one PNG each, then quit
//            [--measure-startup]    print the cold-start time and memory at the start screen,
//                                   the entrance and the dashboard
//            [--exit-after SCREEN]  quit once that screen (a component name) is first drawn;
//                                   DashboardNumbers: once the dashboard shows the player's rating
//            [--drive]              take commands on standard input (see shell/remote_control.h)
//            [--beacons FILE]       beacons in range from FILE, one "UUID major minor" a line, read
//                                   every second, instead of the Bluetooth radio (also
//                                   TORVCARD_BEACONS=FILE)
//            [--camera FILE]        the camera shows this PNG picture, or the PNG pictures of this
//                                   folder in turn, instead of a real camera (also
//                                   TORVCARD_CAMERA=FILE); torvcard-qr draws the demo codes

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdio>
#include <memory>

#include "scenes/app_root.h"
#include "shell/demo_walk.h"
#include "shell/remote_control.h"
#include "shell/shell_app.h"
#include "shell/startup_probe.h"

int main(int argc, char* argv[]) {
  // Before Qt starts: what loading the program and its libraries took.
  const double mainEntered = torv::shell::StartupProbe::SecondsSinceLaunch();
  QGuiApplication::setApplicationName(QStringLiteral("torvcard"));
  QGuiApplication::setOrganizationName(QStringLiteral("torvcard"));
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationDisplayName(QStringLiteral("TORV CARD"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("TORV CARD"));
  parser.addHelpOption();
  QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Folder for the app's own files."), QStringLiteral("dir"));
  QCommandLineOption assets(QStringLiteral("assets"), QStringLiteral("Folder of the shipped assets."), QStringLiteral("dir"));
  QCommandLineOption deployment(QStringLiteral("deployment"), QStringLiteral("Deployment settings file."),
                                QStringLiteral("file"));
  QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Walk the screens, write PNGs here, quit."),
                          QStringLiteral("dir"));
  QCommandLineOption measure(QStringLiteral("measure-startup"),
                             QStringLiteral("Print the cold-start time and memory once the entrance is drawn."));
  QCommandLineOption drive(QStringLiteral("drive"), QStringLiteral("Take commands on standard input, one JSON line each."));
  QCommandLineOption exitAfter(QStringLiteral("exit-after"),
                               QStringLiteral("Quit once this screen (a component name) is first drawn."),
                               QStringLiteral("screen"));
  QCommandLineOption beacons(QStringLiteral("beacons"),
                             QStringLiteral("Beacons in range from this file (one \"UUID major minor\" a line), not the radio."),
                             QStringLiteral("file"));
  QCommandLineOption camera(QStringLiteral("camera"),
                            QStringLiteral("The camera shows this PNG picture (or a folder of them), not a real camera."),
                            QStringLiteral("file"));
  parser.addOptions({data, assets, deployment, demo, measure, drive, exitAfter, beacons, camera});
  parser.process(app);

  // Without a GPU (offscreen runs, a bare X server) Qt Quick draws in software.
  if (QGuiApplication::platformName() == QLatin1String("offscreen") || qEnvironmentVariableIsSet("TORVCARD_SOFTWARE")) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  }

  torv::shell::ShellOptions options;
  options.dataDir = parser.value(data);
  options.assetsDir = parser.value(assets);
  options.deploymentPath = parser.value(deployment);
  options.beaconsFile = parser.isSet(beacons) ? parser.value(beacons) : qEnvironmentVariable("TORVCARD_BEACONS");
  options.cameraFile = parser.isSet(camera) ? parser.value(camera) : qEnvironmentVariable("TORVCARD_CAMERA");
  // The run outlives the shell: the shell's runtime and window go first, then what the run
  // made for them.
  torv::ui::AppRoot root;
  torv::shell::ShellApp shell(options);
  if (!shell.Start()) return 1;

  // The start screen's first frame tells the cost of starting; the entrance adds the logo's
  // half-second fade to it.
  torv::shell::StartupProbe splashProbe(*shell.Window(), shell.Host(), QStringLiteral("SplashScene"));
  // The logo fully shown: the fade is over, and what follows until the entrance is ours.
  torv::shell::StartupProbe logoProbe(*shell.Window(), shell.Host(), QStringLiteral("SplashScene"),
                                      torv::shell::StartupProbe::LogoShown());
  torv::shell::StartupProbe probe(*shell.Window(), shell.Host());
  torv::shell::StartupProbe dashboardProbe(*shell.Window(), shell.Host(), QStringLiteral("DashBoardScene"));
  // The player's numbers drawn: the rating has come from the server (the sign-in carries none).
  torv::shell::StartupProbe numbersProbe(*shell.Window(), shell.Host(), QStringLiteral("DashboardView"),
                                         torv::shell::StartupProbe::RatingShown());
  if (parser.isSet(measure)) {
    std::fprintf(stderr, "startup: main entered %.0f ms after launch\n", mainEntered * 1000.0);
    QObject::connect(&logoProbe, &torv::shell::StartupProbe::measured, [](double seconds, long) {
      std::fprintf(stderr, "startup: logo fully shown %.0f ms after launch\n", seconds * 1000.0);
    });
    QObject::connect(&splashProbe, &torv::shell::StartupProbe::measured, [](double seconds, long kib) {
      std::fprintf(stderr, "startup: start screen drawn %.0f ms after launch; resident memory %.1f MiB\n",
                   seconds * 1000.0, kib / 1024.0);
    });
    QObject::connect(&probe, &torv::shell::StartupProbe::measured, [](double seconds, long kib) {
      std::fprintf(stderr, "startup: entrance drawn %.0f ms after launch; resident memory %.1f MiB\n",
                   seconds * 1000.0, kib / 1024.0);
    });
    QObject::connect(&dashboardProbe, &torv::shell::StartupProbe::measured, [](double seconds, long kib) {
      std::fprintf(stderr, "startup: dashboard drawn %.0f ms after launch; resident memory %.1f MiB\n",
                   seconds * 1000.0, kib / 1024.0);
    });
    QObject::connect(&numbersProbe, &torv::shell::StartupProbe::measured, [](double seconds, long kib) {
      std::fprintf(stderr, "startup: dashboard numbers drawn %.0f ms after launch; resident memory %.1f MiB\n",
                   seconds * 1000.0, kib / 1024.0);
    });
  }
  std::unique_ptr<torv::shell::StartupProbe> exitProbe;
  if (parser.isSet(exitAfter)) {
    const QString screen = parser.value(exitAfter);
    if (screen == QLatin1String("DashboardNumbers")) {
      exitProbe = std::make_unique<torv::shell::StartupProbe>(*shell.Window(), shell.Host(), QStringLiteral("DashboardView"),
                                                              torv::shell::StartupProbe::RatingShown());
    } else {
      exitProbe = std::make_unique<torv::shell::StartupProbe>(*shell.Window(), shell.Host(), screen);
    }
    // Queued, so the screen's own probe above reports first.
    QObject::connect(exitProbe.get(), &torv::shell::StartupProbe::measured, &app, [&app](double, long) { app.quit(); },
                     Qt::QueuedConnection);
  }

  std::unique_ptr<torv::shell::DemoWalk> walk;
  if (parser.isSet(demo)) {
    walk = std::make_unique<torv::shell::DemoWalk>(shell, parser.value(demo));
    QObject::connect(walk.get(), &torv::shell::DemoWalk::finished, &app, [&](bool ok, const QString& why) {
      for (const auto& file : walk->Written()) std::fprintf(stdout, "wrote %s\n", qPrintable(file));
      if (!ok) std::fprintf(stderr, "demo: %s\n", qPrintable(why));
      app.exit(ok ? 0 : 1);
    });
    walk->Start();
  }
  std::unique_ptr<torv::shell::RemoteControl> remote;
  if (parser.isSet(drive)) remote = std::make_unique<torv::shell::RemoteControl>(shell);
  return app.exec();
}
