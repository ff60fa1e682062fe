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
        y: parent.height * 0.17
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
