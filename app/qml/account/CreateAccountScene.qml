import QtQuick
import TorvCard.Common

// Account creation: mail address, password and its confirmation, the create button, and the
// guest start below it.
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

            FormField {
                width: parent.width
                label: root.view.mailLabel
                mail: true
                onEdited: (text) => root.view.invoke("editMailAddress", [text])
            }
            FormField {
                width: parent.width
                label: root.view.passwordLabel
                secret: true
                onEdited: (text) => root.view.invoke("editPassword", [text])
            }
            FormField {
                width: parent.width
                label: root.view.confirmLabel
                secret: true
                onEdited: (text) => root.view.invoke("editConfirmPassword", [text])
            }
            Item { width: 1; height: Theme.space2 }
            PrimaryButton {
                objectName: "createButton"
                width: parent.width
                text: root.view.createText
                enabled: root.view.operationEnabled
                Accessible.role: Accessible.Button
                Accessible.name: root.view.createText
                onClicked: root.view.invoke("create")
            }
            SecondaryButton {
                objectName: "createLaterButton"
                width: parent.width
                text: root.view.createLaterText
                enabled: root.view.operationEnabled
                Accessible.role: Accessible.Button
                Accessible.name: root.view.createLaterText
                onClicked: root.view.invoke("createLater")
            }
        }
    }
}
