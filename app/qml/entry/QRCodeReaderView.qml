import QtQuick
import TorvCard.Common

// The QR reader over the current screen: the camera picture filling the width, a square to
// aim at, the title and a back button on top, and a busy line once a code was read.
Rectangle {
    id: root
    required property var view
    anchors.fill: parent
    color: Theme.scrimBase

    Image {
        id: camera
        anchors.centerIn: parent
        readonly property bool sideways: Math.abs(root.view.cameraRotation % 180) === 90
        width: sideways ? root.height : root.width
        height: sideways ? root.width : root.height
        fillMode: Image.PreserveAspectCrop
        source: root.view.cameraImage
        cache: false
        asynchronous: false
        rotation: root.view.cameraRotation
        transform: Scale {
            origin.y: camera.height / 2
            yScale: root.view.cameraMirrored ? -1 : 1
        }
        Accessible.role: Accessible.Graphic
        Accessible.name: root.view.headerTitle
    }

    // The frame to hold the code in.
    Rectangle {
        id: aim
        anchors.centerIn: parent
        width: Math.min(root.width, root.height) * 0.62
        height: width
        color: "transparent"
        radius: Theme.radiusMedium
        border.color: Theme.sketchStrong
        border.width: Theme.strokeSelected
    }

    Text {
        anchors.top: aim.bottom
        anchors.topMargin: Theme.space5
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.width - 2 * Theme.screenMargin
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: root.view.phase === "scanning" || root.view.phase === "failed"
        text: root.view.phase === "failed" ? root.view.failedText : root.view.hintText
        color: Theme.textOnImage
        font.pixelSize: Theme.fontBody
    }

    Rectangle {
        anchors.fill: busyRow
        anchors.margins: -Theme.space3
        radius: Theme.radiusMedium
        color: Theme.imageShade
        visible: busyRow.visible
    }
    Row {
        id: busyRow
        anchors.top: aim.bottom
        anchors.topMargin: Theme.space5
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.space3
        visible: root.view.busy
        Spinner {
            width: Theme.spinnerSmall
            height: Theme.spinnerSmall
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
                running: busyRow.visible
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.view.waitingText
            color: Theme.textOnImage
            font.pixelSize: Theme.fontBody
        }
    }

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.safeTop + Theme.headerHeight
        color: Theme.imageShade

        TextButton {
            anchors.left: parent.left
            anchors.leftMargin: Theme.space2
            anchors.bottom: parent.bottom
            anchors.bottomMargin: (Theme.headerHeight - height) / 2
            text: root.view.backText
            color: Theme.textOnImage
            Accessible.name: root.view.backText
            onClicked: root.view.invoke("back")
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: (Theme.headerHeight - height) / 2
            text: root.view.headerTitle
            color: Theme.textOnImage
            font.pixelSize: Theme.fontHeadline
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    // Taps do not fall through to the screen below.
    MouseArea {
        anchors.fill: parent
        z: -1
    }
    Keys.onEscapePressed: root.view.invoke("back")
}
