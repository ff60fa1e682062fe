import QtQuick
import TorvCard.Common

// The coupon recommended after a check-in; the core scales the panel. A tap beside it closes
// it, the button opens the coupon menu.
Item {
    id: root
    required property var view
    anchors.fill: parent
    visible: root.view.visible

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        opacity: Math.min(1.0, root.view.panelScale * 1.6)
        MouseArea {
            anchors.fill: parent
            Accessible.ignored: true
            onClicked: root.view.invoke("close")
        }
    }

    Rectangle {
        id: panel
        objectName: "recommendPanel"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.space6
        height: content.implicitHeight + 2 * Theme.space5
        radius: Theme.radiusLarge
        color: Theme.surface
        border.color: Theme.brass
        border.width: Theme.strokeStrong
        scale: root.view.panelScale
        MouseArea { anchors.fill: parent; Accessible.ignored: true }

        Column {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.space5
            spacing: Theme.space4

            Rectangle {
                width: parent.width
                height: Theme.couponImageHeight
                radius: Theme.radiusMedium
                color: Theme.backgroundRaised
                Image {
                    anchors.fill: parent
                    anchors.margins: Theme.space2
                    source: root.view.image
                    fillMode: Image.PreserveAspectFit
                    visible: root.view.image !== ""
                }
                Text {
                    anchors.centerIn: parent
                    visible: root.view.image === ""
                    horizontalAlignment: Text.AlignHCenter
                    text: root.view.label
                    color: Theme.brass
                    font.pixelSize: Theme.fontDisplay
                    font.weight: Font.Black
                }
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                visible: root.view.image !== ""
                text: root.view.label
                color: Theme.brass
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Bold
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.view.title
                color: Theme.textPrimary
                font.pixelSize: Theme.fontLead
                wrapMode: Text.Wrap
            }
            PrimaryButton {
                objectName: "recommendUse"
                width: parent.width
                text: root.view.useText
                onClicked: root.view.invoke("use")
            }
            TextButton {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.view.closeText
                onClicked: root.view.invoke("close")
            }
        }
    }
}
