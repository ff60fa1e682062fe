import QtQuick
import TorvCard.Common

// Sign-in: mail address and password under the header, the sign-in button, and the link to
// the password-reset panel. The server's answer to a refused sign-in shows above the button.
Item {
    id: root
    required property var view
    anchors.fill: parent

    ScreenBackground {}

    Flickable {
        anchors.fill: parent
        anchors.topMargin: Theme.safeTop + Theme.headerHeight
        contentHeight: form.implicitHeight + 2 * Theme.space6
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: form
            x: Theme.screenMargin
            y: Theme.space6
            width: root.width - 2 * Theme.screenMargin
            spacing: Theme.space5

            DartboardMark {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 84
                height: 84
                opacity: 0.9
            }
            FormField {
                objectName: "mailField"
                width: parent.width
                label: root.view.mailLabel
                mail: true
                onEdited: (text) => root.view.invoke("editMailAddress", [text])
            }
            FormField {
                objectName: "passwordField"
                width: parent.width
                label: root.view.passwordLabel
                secret: true
                onEdited: (text) => root.view.invoke("editPassword", [text])
            }
            Text {
                objectName: "refusedMessage"
                width: parent.width
                visible: text.length > 0
                text: root.view.refusedMessage
                color: Theme.primary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontBody
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            PrimaryButton {
                objectName: "loginButton"
                width: parent.width
                text: root.view.loginText
                enabled: root.view.loginEnabled
                Accessible.role: Accessible.Button
                Accessible.name: root.view.loginText
                onClicked: root.view.invoke("login")
            }
            TextButton {
                objectName: "forgetPasswordButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.view.forgetText
                underline: true
                Accessible.role: Accessible.Button
                Accessible.name: root.view.forgetText
                onClicked: root.view.invoke("forgetPassword")
            }
        }
    }
}
