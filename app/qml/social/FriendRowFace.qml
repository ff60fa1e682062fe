import QtQuick
import TorvCard.Common

// What a friend's row shows: icon (a spinner until it arrives), status mark, name, rank on
// its gradient, rating, flag and the unread mark.
Item {
    id: root
    property string name
    property color statusColor
    property string statusText
    property string rank
    property color rankStart
    property color rankEnd
    property string rating
    property string flag
    property bool unread
    property string icon
    property bool iconLoaded
    property bool showStatus: true

    Rectangle {
        id: avatar
        anchors.left: parent.left
        anchors.leftMargin: Theme.space3
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.avatarSize
        height: width
        radius: width / 2
        color: Theme.surfaceHigh
        Image {
            anchors.fill: parent
            anchors.margins: Theme.space0
            source: root.icon
            sourceSize.width: width * 2
            visible: root.iconLoaded
        }
        Spinner {
            anchors.centerIn: parent
            width: Theme.spinnerSmall
            height: width
            visible: !root.iconLoaded
            RotationAnimation on rotation {
                running: !root.iconLoaded && root.visible
                from: 0; to: -360; duration: 2000; loops: Animation.Infinite
            }
        }
        Rectangle {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: Theme.statusMark
            height: width
            radius: width / 2
            visible: root.showStatus
            color: root.statusColor
            border.color: Theme.background
            border.width: Theme.strokeStrong
        }
    }
    Column {
        anchors.left: avatar.right
        anchors.leftMargin: Theme.space3
        anchors.right: badge.left
        anchors.rightMargin: Theme.space2
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space0
        Row {
            width: parent.width
            spacing: Theme.space2
            Image { width: Theme.flagSize; height: width; source: root.flag; sourceSize.width: width * 2 }
            Text {
                width: parent.width - Theme.flagSize - Theme.space2
                text: root.name
                color: Theme.textPrimary
                font.pixelSize: Theme.fontLabel
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
        }
        Text {
            width: parent.width
            visible: root.showStatus
            text: root.statusText
            color: Theme.textSecondary
            font.pixelSize: Theme.fontCaption
            elide: Text.ElideRight
        }
    }
    Rectangle {
        id: badge
        anchors.right: unreadMark.left
        anchors.rightMargin: Theme.space3
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.rankBadgeWidth * 0.7
        height: Theme.rankBadgeHeight * 0.8
        radius: Theme.radiusSmall
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: root.rankStart }
            GradientStop { position: 1.0; color: root.rankEnd }
        }
        Column {
            anchors.centerIn: parent
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.rank
                color: Theme.textOnImage
                font.pixelSize: Theme.fontLabel
                font.weight: Font.Black
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.rating
                color: Theme.textOnImage
                font.pixelSize: Theme.fontCaption
            }
        }
    }
    Rectangle {
        id: unreadMark
        anchors.right: parent.right
        anchors.rightMargin: Theme.space3
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.unreadDot
        height: width
        radius: width / 2
        color: root.unread ? Theme.primary : "transparent"
    }
}
