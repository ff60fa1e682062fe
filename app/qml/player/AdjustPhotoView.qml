import QtQuick
import TorvCard.Common

// The frame a picked photo is adjusted in: drag to move, pinch or the wheel (or the buttons)
// to zoom, a quarter turn, pick another, decide. The picture shown is the core's rendering of
// the frame, so it is exactly what will be saved.
Rectangle {
    id: root
    required property var view
    anchors.fill: parent
    color: Theme.background

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: Theme.safeTop
        height: Theme.headerHeight
        TextButton {
            anchors.left: parent.left
            anchors.leftMargin: Theme.space2
            anchors.verticalCenter: parent.verticalCenter
            text: root.view.closeText
            onClicked: root.view.invoke("close")
        }
        Text {
            anchors.centerIn: parent
            text: root.view.title
            color: Theme.textPrimary
            font.pixelSize: Theme.fontHeadline
            font.weight: Font.Bold
        }
    }

    Rectangle {
        id: frame
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: bar.bottom
        anchors.topMargin: Theme.space5
        width: parent.width - 2 * Theme.screenMargin
        height: width * root.view.frameHeight / Math.max(1, root.view.frameWidth)
        color: Theme.surface
        border.width: Theme.strokeStrong
        border.color: Theme.brass
        // The frame's pixels to the picture's: a drag of one screen point moves this many.
        readonly property real pictureScale: root.view.frameWidth / Math.max(1, width)

        Image {
            anchors.fill: parent
            anchors.margins: frame.border.width
            source: root.view.picture
            fillMode: Image.PreserveAspectFit
            visible: root.view.hasPicture
        }
        Spinner {
            anchors.centerIn: parent
            visible: root.view.picking && !root.view.hasPicture
            RotationAnimator on rotation { from: 0; to: -360; duration: 2000; loops: Animation.Infinite; running: root.view.picking }
        }
        DragHandler {
            id: drag
            target: null
            property point last
            onActiveChanged: last = centroid.position
            onCentroidChanged: {
                if (!active) return
                const p = centroid.position
                root.view.invoke("move", [(p.x - last.x) * frame.pictureScale, (p.y - last.y) * frame.pictureScale])
                last = p
            }
        }
        PinchHandler {
            target: null
            property real lastScale: 1
            onActiveChanged: lastScale = 1
            onActiveScaleChanged: {
                root.view.invoke("zoom", [activeScale / lastScale])
                lastScale = activeScale
            }
        }
        WheelHandler {
            target: null
            onWheel: (event) => root.view.invoke("zoom", [event.angleDelta.y > 0 ? 1.1 : 1 / 1.1])
        }
    }

    Column {
        anchors.top: frame.bottom
        anchors.topMargin: Theme.space5
        anchors.horizontalCenter: parent.horizontalCenter
        width: frame.width
        spacing: Theme.space3
        Grid {
            id: tools
            width: parent.width
            columns: 2
            spacing: Theme.space2
            readonly property real cell: (width - spacing) / 2
            SecondaryButton { width: tools.cell; text: root.view.zoomOutText; enabled: root.view.hasPicture; onClicked: root.view.invoke("zoom", [1 / 1.25]) }
            SecondaryButton { width: tools.cell; text: root.view.zoomInText; enabled: root.view.hasPicture; onClicked: root.view.invoke("zoom", [1.25]) }
            SecondaryButton { width: tools.cell; text: root.view.rotateText; enabled: root.view.hasPicture; onClicked: root.view.invoke("rotate") }
            SecondaryButton { width: tools.cell; text: root.view.pickAgainText; onClicked: root.view.invoke("pickAgain") }
        }
        PrimaryButton {
            width: parent.width
            text: root.view.decideText
            enabled: root.view.hasPicture
            onClicked: root.view.invoke("decide")
        }
    }
}
