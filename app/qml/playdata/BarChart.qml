import QtQuick
import TorvCard.Common

// One award group as horizontal bars: `bars` comes as the core animates it (x the bar's
// index, y its value), `labels` is the list of the group's names and stored counts, and every
// bar is scaled to `axisMax`.
Item {
    id: chart
    property var bars: []
    property var labels
    property real axisMax: 1000
    property color barColor: Theme.primary
    property string caption

    Accessible.role: Accessible.Chart
    Accessible.name: chart.caption

    Column {
        anchors.fill: parent
        spacing: Theme.space1
        Repeater {
            model: chart.labels
            Item {
                required property int index
                required property string label
                required property string count
                width: chart.width
                height: (chart.height - Theme.space1 * 6) / 7
                Accessible.role: Accessible.StaticText
                Accessible.name: label + " " + count
                Text {
                    id: name
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: chart.width * 0.34
                    text: parent.label
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontCaption
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                Rectangle {
                    id: track
                    anchors.left: name.right
                    anchors.right: value.left
                    anchors.rightMargin: Theme.space2
                    anchors.verticalCenter: parent.verticalCenter
                    height: Theme.space3
                    radius: height / 2
                    color: Theme.surfaceHigh
                    Rectangle {
                        readonly property var bar: chart.bars[parent.parent.index] || ({ x: 0, y: 0 })
                        width: chart.axisMax > 0 ? Math.min(1, bar.y / chart.axisMax) * parent.width : 0
                        height: parent.height
                        radius: parent.radius
                        color: chart.barColor
                    }
                }
                Text {
                    id: value
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: chart.width * 0.16
                    horizontalAlignment: Text.AlignRight
                    text: Math.round((chart.bars[parent.index] || ({ y: 0 })).y)
                    color: Theme.textPrimary
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.Bold
                }
            }
        }
    }
}
