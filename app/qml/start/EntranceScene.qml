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
            width: Math.min(parent.width * 0.82, Theme.logoMaxWidth)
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
            font.pixelSize: Theme.fontLead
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
                y: (showcase.height - height) / 2 + Math.abs(index - 1) * height * 0.05
                rotation: (index - 1) * 9
                radius: height * 0.03
                color: Theme.surface
                border.color: Theme.rim
                border.width: Theme.hairline
                antialiasing: true

                Image {
                    anchors.fill: parent
                    anchors.margins: Theme.hairline
                    source: parent.background
                    sourceSize.width: width * 2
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
                    color: Theme.avatarWell
                    border.color: Theme.cream
                    border.width: Theme.strokeStrong
                    Image {
                        anchors.fill: parent
                        anchors.margins: Theme.strokeStrong + Theme.hairline
                        source: root.view.avatar
                        sourceSize.width: width * 2
                        smooth: true
                    }
                }
                Column {
                    anchors.left: avatarRing.right
                    anchors.leftMargin: parent.width * 0.06
                    anchors.verticalCenter: parent.verticalCenter
                    // In fractions of the card, so the face keeps its look at any card size.
                    spacing: showcase.cardHeight * 0.045
                    Rectangle { width: showcase.cardWidth * 0.40; height: showcase.cardHeight * 0.057; radius: height / 2; color: Theme.sketchStrong }
                    Rectangle { width: showcase.cardWidth * 0.26; height: showcase.cardHeight * 0.044; radius: height / 2; color: Theme.sketchFaint }
                    Row {
                        spacing: showcase.cardHeight * 0.025
                        Repeater {
                            model: 3
                            Rectangle { width: showcase.cardHeight * 0.088; height: width; radius: width / 2; color: Theme.brass; opacity: 0.9 }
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
