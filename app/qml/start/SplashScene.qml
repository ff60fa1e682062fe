import QtQuick
import TorvCard.Common

// The start screen: the logo fades in over the board while the app gets ready.
Item {
    id: root
    required property var view
    anchors.fill: parent

    ScreenBackground {}

    DartboardMark {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -parent.height * 0.05
        width: parent.width * 1.15
        height: width
        opacity: 0.16 * root.view.logoAlpha
    }

    Image {
        id: logo
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -parent.height * 0.05
        width: Math.min(parent.width * 0.72, Theme.logoMaxWidth)
        // The logo is wider than tall (about 10:7).
        height: width * 0.7
        fillMode: Image.PreserveAspectFit
        source: root.view.logo
        sourceSize.width: width * 2
        opacity: root.view.logoAlpha
        smooth: true
        mipmap: true
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.safeBottom + Theme.space7
        spacing: Theme.space3
        visible: root.view.signingIn

        Spinner {
            id: spinner
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.spinnerSmall
            height: Theme.spinnerSmall
            // Only turns while visible; a stored sign-in waits here for the network.
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
                running: spinner.visible
            }
        }
    }
}
