// Frame cost of the stats page while the pages slide and its two charts animate, drawn by Qt
// Quick Shapes or by Qt Charts, on whichever renderer Qt picks (QT_QUICK_BACKEND=software for
// the software one; under a display, GL). Measured, not asserted.
//
// The scene is the play-data screen's: seven pages of a 390 x 844 window side by side, the
// stats pages with an 80% and a 100% chart of ten games; each slide moves to the next page in
// 0.5 s (out-expo) while the page reached animates its entries in 0.3 s each, the entry at
// index i starting after (10 - i) x 0.05 s, as the core does. The values are the demo player's
// histories from the recorded "playerdata.all" reply.
//
//   bench_chart_frames [shapes|charts] [--slides N]    (no choice: both, as make bench runs it)
//
// Prints, over the 0.9 s after each slide starts (slide and chart animation), the interval
// between frames shown (what a person sees: p50 / p99 / max, and how many exceeded the app's
// frame period of 1/30 s), the render thread's share of a frame (synchronise + render + swap),
// and the process's CPU time per slide.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

QVariantList History(const char* game, const char* score) {
  QFile file(QStringLiteral(TORV_SOURCE_DIR "/tests/fixtures/replies/playerdata_all.json"));
  QVariantList out;
  for (int i = 0; i < 30; ++i) out.push_back(0.0);
  if (!file.open(QIODevice::ReadOnly)) return out;
  const auto scores = QJsonDocument::fromJson(file.readAll()).object()["data"].toObject()[game].toObject()["scores"].toArray();
  for (const auto& s : scores) {
    const int slot = s.toObject()["order"].toInt() - 1;
    if (slot >= 0 && slot < 30) out[slot] = s.toObject()[score].toDouble();
  }
  return out;
}

const char* kShapesChart = R"(
import QtQuick
import QtQuick.Shapes
Item {
    id: chart
    property var values: []
    property real yMax: 100
    property var pts: []
    function px(i) { return 32 + (9 - i) / 9 * (width - 40) }
    function py(v) { return height - 24 - v / yMax * (height - 48) }
    readonly property var pixelPoints: {
        const out = [];
        for (let i = 0; i < pts.length; ++i) out.push(Qt.point(px(i), py(pts[i])));
        return out;
    }
    Repeater { model: 5; Rectangle { required property int index; x: 32; width: chart.width - 40; height: 1; y: chart.py(chart.yMax * index / 4); color: "#2C3750" } }
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "#E63946"; strokeWidth: 2; fillColor: "transparent"
            startX: chart.pixelPoints.length ? chart.pixelPoints[0].x : 0
            startY: chart.pixelPoints.length ? chart.pixelPoints[0].y : 0
            PathPolyline { path: chart.pixelPoints }
        }
    }
    Repeater { model: chart.pts.length; Rectangle { required property int index; width: 8; height: 8; radius: 4; color: "#E63946"
        x: (chart.pixelPoints[index] || Qt.point(0,0)).x - 4; y: (chart.pixelPoints[index] || Qt.point(0,0)).y - 4 } }
    Repeater { model: 10; Text { required property int index; x: chart.px(index) - 4; y: chart.height - 20; text: index + 1; color: "#8490A3"; font.pixelSize: 12 } }
}
)";

const char* kChartsChart = R"(
import QtQuick
import QtCharts
ChartView {
    id: chart
    property var values: []
    property real yMax: 100
    property var pts: []
    antialiasing: true
    legend.visible: false
    backgroundColor: "#0B0F17"
    ValueAxis { id: ax; min: 10; max: 1; labelFormat: "%d"; tickCount: 10; labelsColor: "#8490A3" }
    ValueAxis { id: ay; min: 0; max: chart.yMax; tickCount: 5; labelsColor: "#8490A3" }
    LineSeries { id: line; axisX: ax; axisY: ay; color: "#E63946"; width: 2; pointsVisible: true }
    onPtsChanged: {
        if (line.count !== pts.length) { line.clear(); for (let i = 0; i < pts.length; ++i) line.append(i + 1, pts[i]); }
        else for (let i = 0; i < pts.length; ++i) line.replace(i, i + 1, pts[i]);
    }
}
)";

const char* kScene = R"(
import QtQuick
Item {
    id: root
    width: 390; height: 844
    property int page: 0
    property var charts: []
    Rectangle { anchors.fill: parent; color: "#0B0F17" }
    Item {
        id: strip
        width: root.width * 7; height: root.height
        Behavior on x { NumberAnimation { duration: 500; easing.type: Easing.OutExpo } }
        x: -root.page * root.width
        Repeater {
            model: 7
            Item {
                id: pageItem
                required property int index
                x: index * root.width; width: root.width; height: root.height
                Column {
                    y: 140; width: parent.width; spacing: 12
                    Repeater {
                        model: (pageItem.index === 1 || pageItem.index === 2) ? 2 : 0
                        Loader {
                            required property int index
                            width: root.width - 32; x: 16; height: 230
                            source: chartUrl
                            onLoaded: root.charts.push({ item: item, page: pageItem.index, which: index })
                        }
                    }
                }
            }
        }
    }
    // The core's tweens: every entry from 0 to its value in 0.3 s, the i-th after (10 - i) x 0.05 s.
    property real t: 0
    NumberAnimation on t { id: clock; running: false; from: 0; to: 0.9; duration: 900 }
    function ease(x) { return Math.max(0, Math.min(1, x)) }
    onTChanged: {
        for (const c of charts) {
            if (c.page !== root.page) continue;
            const target = c.which === 0 ? h80 : h100;
            const out = [];
            for (let i = 0; i < 10; ++i) out.push(target[i] * ease((t - (10 - i) * 0.05) / 0.3));
            c.item.pts = out;
        }
    }
    function slide() {
        page = (page + 1) % 3 === 0 ? 1 : page + 1;
        for (const c of charts) if (c.page !== page) c.item.pts = [0,0,0,0,0,0,0,0,0,0];
        clock.restart();
    }
}
)";

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
  // Without a display (CI, make bench) the software renderer offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
  }
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (mode != QLatin1String("shapes") && mode != QLatin1String("charts")) {
    // Run as one of the benchmarks: both, one after the other, each in a process of its own.
    for (const char* which : {"shapes", "charts"}) {
      QProcess run;
      run.setProcessChannelMode(QProcess::ForwardedChannels);
      run.start(QString::fromLocal8Bit(argv[0]), {QString::fromLatin1(which)});
      run.waitForFinished(180000);
    }
    return 0;
  }
  QApplication app(argc, argv);  // Qt Charts' QML draws through the widgets' graphics scene
  const QStringList args = app.arguments();
  const bool charts = mode == QLatin1String("charts");
  int slides = 20;
  if (int at = static_cast<int>(args.indexOf(QStringLiteral("--slides"))); at > 0 && at + 1 < args.size()) slides = args[at + 1].toInt();

  QFile chartFile(QDir::temp().filePath(charts ? "torv-bench-charts.qml" : "torv-bench-shapes.qml"));
  chartFile.open(QIODevice::WriteOnly);
  chartFile.write(charts ? kChartsChart : kShapesChart);
  chartFile.close();

  QQuickView view;
  view.rootContext()->setContextProperty("chartUrl", QUrl::fromLocalFile(chartFile.fileName()));
  view.rootContext()->setContextProperty("h80", History("game01Data", "score1"));
  view.rootContext()->setContextProperty("h100", History("game01Data", "score2"));
  QFile sceneFile(QDir::temp().filePath("torv-bench-scene.qml"));
  sceneFile.open(QIODevice::WriteOnly);
  sceneFile.write(kScene);
  sceneFile.close();
  view.setSource(QUrl::fromLocalFile(sceneFile.fileName()));
  if (view.status() != QQuickView::Ready) {
    std::fprintf(stderr, "scene did not load\n");
    return 1;
  }
  view.show();

  QElapsedTimer clock;
  clock.start();
  qint64 frameStart = -1;
  bool measuring = false;
  std::vector<double> costs;
  std::vector<double> intervals;
  qint64 slideStart = -1;
  qint64 lastSwap = -1;
  auto animating = [&] { return slideStart >= 0 && clock.nsecsElapsed() - slideStart < 900'000'000; };
  QObject::connect(&view, &QQuickWindow::beforeSynchronizing, &view, [&] { frameStart = clock.nsecsElapsed(); }, Qt::DirectConnection);
  QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (measuring && animating()) {
      if (frameStart >= 0) costs.push_back((now - frameStart) / 1e6);
      if (lastSwap >= slideStart) intervals.push_back((now - lastSwap) / 1e6);
    }
    lastSwap = now;
  }, Qt::DirectConnection);

  int done = 0;
  QTimer slider;
  QObject::connect(&slider, &QTimer::timeout, &view, [&] {
    if (done == slides) {
      app.quit();
      return;
    }
    measuring = true;
    slideStart = clock.nsecsElapsed();
    QMetaObject::invokeMethod(view.rootObject(), "slide");
    ++done;
  });
  std::clock_t cpuStart = 0;
  QTimer::singleShot(1000, &view, [&] {  // after the first frames settle
    cpuStart = std::clock();
    slider.start(1000);
  });
  app.exec();
  const double cpuPerSlide = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / slides;

  const double period = 1000.0 / 30.0;
  const auto over = std::count_if(intervals.begin(), intervals.end(), [&](double c) { return c > period; });
  std::printf("%s on %s: %zu frames in %d slides; frame interval p50 %.1f ms, p99 %.1f ms, max %.1f ms, %ld over %.1f ms; "
              "render share p50 %.2f ms, p99 %.2f ms; CPU %.0f ms per slide\n",
              charts ? "Qt Charts" : "Qt Quick Shapes",
              qPrintable(QQuickWindow::sceneGraphBackend().isEmpty() ? QStringLiteral("rhi") : QQuickWindow::sceneGraphBackend()),
              intervals.size(), slides, Percentile(intervals, 0.5), Percentile(intervals, 0.99),
              intervals.empty() ? 0 : *std::max_element(intervals.begin(), intervals.end()), static_cast<long>(over), period,
              Percentile(costs, 0.5), Percentile(costs, 0.99), cpuPerSlide);
  return 0;
}
