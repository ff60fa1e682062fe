import QtQuick
import TorvCard.Common

// The dashboard's machine panel between the header and the footer: a note when no machine is
// near, the one machine with its entry button, or the list of machines to tap.
Rectangle {
    id: root
    required property var view
    anchors.fill: parent
    anchors.topMargin: Theme.safeTop + Theme.headerHeight
    anchors.bottomMargin: Theme.footerHeight + Theme.safeBottom
    color: Theme.background

    MouseArea { anchors.fill: parent }

    // No machine
    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.screenMargin
        spacing: Theme.space4
        visible: root.view.content === "none"
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.view.noMachinesTitle
            color: Theme.textSecondary
            font.pixelSize: Theme.fontLead
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        SecondaryButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "QR"
            accessibleName: root.view.entryLabel + " QR"
            onClicked: root.view.invoke("qr")
        }
    }

    // One machine
    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.screenMargin
        spacing: Theme.space4
        visible: root.view.content === "one"
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.markSmall
            height: width
            radius: root.view.oneKind === "TorvBoard" ? width / 2 : Theme.radiusMedium
            color: Theme.surfaceHigh
            border.color: root.view.oneKind === "TorvBoard" ? Theme.brass : Theme.primary
            border.width: Theme.strokeStrong
            Text {
                anchors.centerIn: parent
                text: root.view.oneKind === "TorvBoard" ? "B" : "P"
                color: Theme.textPrimary
                font.pixelSize: Theme.fontDisplay
                font.weight: Font.Bold
            }
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.view.oneName
            color: Theme.textPrimary
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.view.entryText
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBody
            wrapMode: Text.Wrap
        }
        PrimaryButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.view.entryLabel
            onClicked: root.view.invoke("beaconEntry")
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: text !== ""
            text: root.view.attentionText
            color: Theme.textMuted
            font.pixelSize: Theme.fontSmall
            wrapMode: Text.Wrap
        }
    }

    // Several machines
    ListView {
        id: list
        anchors.fill: parent
        anchors.margins: Theme.space4
        spacing: Theme.space3
        clip: true
        visible: root.view.content === "many"
        model: root.view.machines
        delegate: ButtonBase {
            id: row
            required property int id
            required property string name
            required property string kind
            required property bool loggedIn
            required property bool online
            required property int entries
            required property string playerIcon
            objectName: "machine" + row.id
            width: list.width
            height: Theme.rowHeight + Theme.space5
            text: row.name
            onClicked: root.view.invoke("tapMachine", [row.id])

            Rectangle {
                anchors.fill: parent
                radius: Theme.radiusMedium
                color: row.online ? Theme.surfaceHigh : Theme.backgroundRaised
                border.color: row.online ? Theme.secondary : Theme.outline
                border.width: Theme.strokeOutline
            }
            Rectangle {
                id: icon
                anchors.left: parent.left
                anchors.leftMargin: Theme.space3
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.iconSize + Theme.space3
                height: width
                radius: row.kind === "TorvBoard" ? width / 2 : Theme.radiusSmall
                color: "transparent"
                border.color: row.kind === "TorvBoard" ? Theme.brass : Theme.primary
                border.width: Theme.strokeStrong
            }
            Text {
                anchors.left: icon.right
                anchors.leftMargin: Theme.space3
                anchors.right: marks.left
                anchors.verticalCenter: parent.verticalCenter
                text: row.name
                elide: Text.ElideRight
                color: row.online ? Theme.textPrimary : Theme.textMuted
                font.pixelSize: Theme.fontLabel
            }
            Row {
                id: marks
                anchors.right: parent.right
                anchors.rightMargin: Theme.space3
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space1
                Image {
                    visible: row.loggedIn
                    width: Theme.iconSize + Theme.space2
                    height: width
                    source: row.playerIcon
                    fillMode: Image.PreserveAspectCrop
                }
                Repeater {
                    model: row.entries < 0 ? 0 : 4
                    Rectangle {
                        required property int index
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.dotSize
                        height: width
                        radius: width / 2
                        color: index < row.entries ? Theme.brass : "transparent"
                        border.color: Theme.outline
                        border.width: Theme.hairline
                    }
                }
            }
        }
    }
}
