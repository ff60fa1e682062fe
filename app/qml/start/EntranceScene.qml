import QtQuick
import TorvCard.Common

// The entrance screen: the board, the logo, and the two ways in.
Item {
    id: root
    required property var view
    anchors.fill: parent

    ScreenBackground {}

    // The board peeks in from the top right, as a sign above the oche.
    DartboardMark {
        x: parent.width - width * 0.62
        y: -height * 0.30
        width: parent.width * 1.05
        height: width
        opacity: 0.22
    }

    Column {
        id: brand
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height * 0.13
        width: parent.width - 2 * Theme.screenMargin
        spacing: Theme.space4

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width * 0.82, 320)
            // The logo is wider than tall (about 10:7).
            height: width * 0.7
            fillMode: Image.PreserveAspectFit
            source: root.view.logo
            sourceSize.width: width * 2
            smooth: true
            mipmap: true
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.view.lead
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody + 1
            lineHeight: 1.3
            wrapMode: Text.Wrap
        }
    }

    // Player cards fanned out like a hand of darts flights: what the app keeps for each player.
    Item {
        id: showcase
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: brand.bottom
        anchors.topMargin: Theme.space6
        anchors.bottom: actions.top
        anchors.bottomMargin: Theme.space5
        width: parent.width - 2 * Theme.screenMargin
        readonly property real cardWidth: Math.min(width * 0.60, (height - Theme.space5) / 0.63 * 0.85)
        readonly property real cardHeight: cardWidth * 0.63

        Repeater {
            model: root.view.showcase
            Rectangle {
                required property int index
                required property string background
                // The middle card lies on top, the others fan out to its sides.
                z: index === 1 ? 1 : 0
                width: showcase.cardWidth
                height: showcase.cardHeight
                x: (showcase.width - width) / 2 + (index - 1) * showcase.cardWidth * 0.30
                y: (showcase.height - height) / 2 + Math.abs(index - 1) * 12
                rotation: (index - 1) * 9
                radius: 6
                color: Theme.surface
                border.color: Qt.rgba(1, 1, 1, 0.35)
                border.width: 1
                antialiasing: true

                Image {
                    anchors.fill: parent
                    anchors.margins: 1
                    source: parent.background
                    sourceSize.width: 400
                    fillMode: Image.PreserveAspectCrop
                    smooth: true
                }
                // The card's face: icon, name line and rating bar, drawn as shapes.
                Rectangle {
                    id: avatarRing
                    x: parent.width * 0.07
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.height * 0.46
                    height: width
                    radius: width / 2
                    color: Qt.rgba(0, 0, 0, 0.35)
                    border.color: Theme.cream
                    border.width: 2
                    Image {
                        anchors.fill: parent
                        anchors.margins: 3
                        source: root.view.avatar
                        sourceSize.width: 128
                        smooth: true
                    }
                }
                Column {
                    anchors.left: avatarRing.right
                    anchors.leftMargin: parent.width * 0.06
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 7
                    Rectangle { width: showcase.cardWidth * 0.40; height: 9; radius: 4.5; color: Qt.rgba(1, 1, 1, 0.9) }
                    Rectangle { width: showcase.cardWidth * 0.26; height: 7; radius: 3.5; color: Qt.rgba(1, 1, 1, 0.55) }
                    Row {
                        spacing: 4
                        Repeater {
                            model: 3
                            Rectangle { width: 14; height: 14; radius: 7; color: Theme.brass; opacity: 0.9 }
                        }
                    }
                }
            }
        }
    }

    Column {
        id: actions
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.safeBottom + Theme.space4
        width: parent.width - 2 * Theme.screenMargin
        spacing: Theme.space3

        PrimaryButton {
            objectName: "createAccountButton"
            width: parent.width
            text: root.view.createAccountText
            enabled: root.view.createAccountEnabled
            onClicked: root.view.invoke("createAccount")
        }
        SecondaryButton {
            objectName: "loginButton"
            width: parent.width
            text: root.view.loginText
            enabled: root.view.loginEnabled
            onClicked: root.view.invoke("login")
        }
        TextButton {
            objectName: "privacyPolicyButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.view.privacyPolicyText
            underline: true
            color: Theme.textMuted
            enabled: root.view.privacyPolicyEnabled
            onClicked: root.view.invoke("privacyPolicy")
        }
    }
}
