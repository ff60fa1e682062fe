import QtQuick
import TorvCard.Common

// Above the statistics panel: the shop the player is checked in to, the new-message mark
// and the toggle of the machine-entry panel.
Item {
    id: root
    required property var view
    anchors.fill: parent

    // The new-message mark sits on the header's message button.
    Rectangle {
        objectName: "messagePush"
        visible: root.view.messagePushVisible
        anchors.right: parent.right
        anchors.rightMargin: Theme.space3
        y: Theme.safeTop + Theme.space3
        width: Theme.dotSize
        height: Theme.dotSize
        radius: width / 2
        color: Theme.primary
        border.color: Theme.background
        border.width: Theme.strokeStrong
        Accessible.role: Accessible.Indicator
        Accessible.name: root.view.messagePushText
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Theme.screenMargin
        anchors.rightMargin: Theme.screenMargin
        // Above the footer's tab bar.
        anchors.bottomMargin: Theme.safeBottom + Theme.footerHeight + Theme.space3
        spacing: Theme.space2

        Text {
            objectName: "shopName"
            width: parent.width
            visible: root.view.shopName !== ""
            horizontalAlignment: Text.AlignHCenter
            text: root.view.shopName
            color: Theme.brass
            font.pixelSize: Theme.fontBody
            font.weight: Font.Bold
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: root.view.shopName
        }

        // The entry toggle: a pill that stays lit while the entry panel is open.
        ButtonBase {
            id: entry
            objectName: "entryButton"
            visible: root.view.entryShown
            width: parent.width
            height: Theme.buttonHeight
            focusRadius: height / 2
            text: root.view.entryText
            accessibleRole: Accessible.CheckBox
            Accessible.checkable: true
            Accessible.checked: root.view.entryOpen
            Accessible.onToggleAction: entry.activate()
            onClicked: root.view.invoke("toggleEntry")

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: root.view.entryOpen ? Theme.secondary : Theme.surfaceHigh
                border.color: root.view.entryOpen ? Qt.lighter(Theme.secondary, 1.2) : Theme.outline
                border.width: Theme.hairline
                scale: entry.pressed ? 0.98 : 1.0
            }

            Text {
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.space5
                horizontalAlignment: Text.AlignHCenter
                text: root.view.entryText
                // White on the lit green would read at 3:1; ink reads at 6:1.
                color: root.view.entryOpen ? Theme.background : Theme.textPrimary
                font.pixelSize: Theme.fontLabel
                font.weight: Font.Bold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Theme.fontCaption
                elide: Text.ElideRight
            }
        }
    }
}
