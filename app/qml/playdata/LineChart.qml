import QtQuick
import QtQuick.Shapes
import TorvCard.Common

// A line chart of one window of games, drawn with Qt Quick Shapes: the points come as the core
// animates them (x the game number, y the value), the x axis runs from `axisLeft` on the left
// to `axisRight` on the right (the latest game sits right), the y axis from 0 to `yMax`.
Item {
    id: chart
    property var points: []
    property real axisLeft: 10
    property real axisRight: 1
    property real yMax: 1
    property color lineColor: Theme.primary
    property string caption
    property int decimals: 2

    readonly property real plotLeft: Theme.space6
    readonly property real plotRight: width - Theme.space2
    readonly property real plotTop: Theme.space5
    readonly property real plotBottom: height - Theme.space5

    function px(x) {
        const span = chart.axisLeft - chart.axisRight;
        const t = span === 0 ? 0.5 : (chart.axisLeft - x) / span;
        return chart.plotLeft + t * (chart.plotRight - chart.plotLeft);
    }
    function py(y) {
        const top = chart.yMax > 0 ? chart.yMax : 1;
        const t = Math.max(0, Math.min(1, y / top));
        return chart.plotBottom - t * (chart.plotBottom - chart.plotTop);
    }
    readonly property var pixelPoints: {
        const out = [];
        for (let i = 0; i < chart.points.length; ++i) out.push(Qt.point(chart.px(chart.points[i].x), chart.py(chart.points[i].y)));
        return out;
    }

    Accessible.role: Accessible.Chart
    Accessible.name: chart.caption

    Text {
        anchors.left: parent.left
        anchors.top: parent.top
        text: chart.caption
        color: Theme.textSecondary
        font.pixelSize: Theme.fontCaption
        font.weight: Font.Bold
    }

    // Grid: four bands of the value axis with their values.
    Repeater {
        model: 5
        Item {
            required property int index
            readonly property real value: chart.yMax * index / 4
            x: 0
            y: chart.py(value)
            width: chart.width
            Rectangle { x: chart.plotLeft; width: chart.plotRight - chart.plotLeft; height: Theme.hairline; color: Theme.outline }
            Text {
                anchors.right: parent.left
                anchors.rightMargin: -chart.plotLeft + Theme.space1
                anchors.verticalCenter: parent.top
                text: Number.isInteger(parent.value) ? parent.value : parent.value.toFixed(1)
                color: Theme.textMuted
                font.pixelSize: Theme.fontCaption
            }
        }
    }

    Shape {
        anchors.fill: parent
        // Multisampled on GL, so the line keeps smooth edges there too.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.samples: 4
        ShapePath {
            strokeColor: chart.lineColor
            strokeWidth: Theme.strokeStrong
            fillColor: "transparent"
            joinStyle: ShapePath.RoundJoin
            capStyle: ShapePath.RoundCap
            startX: chart.pixelPoints.length > 0 ? chart.pixelPoints[0].x : 0
            startY: chart.pixelPoints.length > 0 ? chart.pixelPoints[0].y : 0
            PathPolyline { path: chart.pixelPoints }
        }
    }

    Repeater {
        model: chart.points.length
        Rectangle {
            required property int index
            readonly property var point: chart.pixelPoints[index] || Qt.point(0, 0)
            x: point.x - width / 2
            y: point.y - height / 2
            width: Theme.space2
            height: Theme.space2
            radius: width / 2
            color: chart.lineColor
        }
    }

    // Game numbers under the axis.
    Repeater {
        model: chart.points.length
        Text {
            required property int index
            readonly property var entry: chart.points[index] || ({ x: 0, y: 0 })
            x: chart.px(entry.x) - width / 2
            y: chart.plotBottom + Theme.space1
            // Thirty numbers do not fit under a phone's chart: every fifth, and the latest.
            visible: chart.points.length <= 10 || entry.x % 5 === 0 || entry.x === 1
            text: entry.x
            color: Theme.textMuted
            font.pixelSize: Theme.fontCaption
        }
    }
}
