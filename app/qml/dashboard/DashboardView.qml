import QtQuick
import TorvCard.Common

// The dashboard's statistics panel: who is playing, the rank and rating on a card in the
// rank's colours, the averages and bests in a two-column grid, and the friends heart.
Item {
    id: root
    required property var view
    anchors.fill: parent

    ScreenBackground {}

    // One number with its caption, as a tile of the grid.
    component StatTile: Rectangle {
        id: tile
        property string caption
        property string value
        radius: Theme.radiusMedium
        color: Theme.surface
        border.color: Theme.outline
        border.width: Theme.hairline
        Accessible.role: Accessible.StaticText
        Accessible.name: tile.caption + " " + tile.value

        Text {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.space3
            text: tile.caption
            color: Theme.textSecondary
            font.pixelSize: Theme.fontCaption
            font.weight: Font.Bold
            font.letterSpacing: Theme.trackingCaption
            elide: Text.ElideRight
        }
        Text {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Theme.space3
            horizontalAlignment: Text.AlignRight
            text: tile.value
            color: Theme.textPrimary
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.fontCaption
        }
    }

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.space4
        anchors.rightMargin: Theme.space4
        y: Theme.safeTop + Theme.headerHeight + Theme.space4
        spacing: Theme.space3

        // The connection broke: the numbers below are the last ones fetched, and say so.
        Rectangle {
            id: offlineNote
            objectName: "offlineNote"
            width: parent.width
            height: Theme.space5
            visible: root.view.offline
            radius: Theme.radiusMedium
            color: Theme.surfaceHigh
            Accessible.role: Accessible.StaticText
            Accessible.name: root.view.offlineNote
            Text {
                anchors.centerIn: parent
                width: parent.width - Theme.space4
                horizontalAlignment: Text.AlignHCenter
                text: root.view.offlineNote
                color: Theme.brass
                font.pixelSize: Theme.fontCaption
                elide: Text.ElideRight
            }
        }

        // The rank card.
        Rectangle {
            id: rankCard
            width: parent.width
            height: Theme.rankCardHeight
            radius: Theme.radiusLarge
            color: Theme.backgroundRaised
            border.color: Theme.outline
            border.width: Theme.hairline

            Text {
                id: playerName
                objectName: "playerName"
                anchors.left: parent.left
                anchors.right: rankBadge.left
                anchors.top: parent.top
                anchors.leftMargin: Theme.space4
                anchors.rightMargin: Theme.space3
                anchors.topMargin: Theme.space4
                text: root.view.playerName
                color: Theme.cream
                font.pixelSize: Theme.fontHeadline
                font.weight: Font.Bold
                // Long names, Japanese ones too, shrink before they are cut.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Theme.fontCaption
                elide: Text.ElideRight
            }

            Rectangle {
                id: rankBadge
                objectName: "rankBadge"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: Theme.space4
                width: Theme.rankBadgeWidth
                height: Theme.rankBadgeHeight
                radius: Theme.radiusMedium
                border.color: Theme.rim
                border.width: Theme.hairline
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: root.view.rankStart }
                    GradientStop { position: 1.0; color: root.view.rankEnd }
                }
                Accessible.role: Accessible.StaticText
                Accessible.name: root.view.rankText
                Text {
                    objectName: "rankLetters"
                    anchors.centerIn: parent
                    text: root.view.rankText
                    // The core picks white or ink by the badge's brightness.
                    color: root.view.rankTextColor
                    font.pixelSize: Theme.fontRank
                    font.weight: Font.Black
                }
            }

            Column {
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.leftMargin: Theme.space4
                anchors.bottomMargin: Theme.space3
                spacing: 0
                Accessible.role: Accessible.StaticText
                Accessible.name: root.view.ratingLabel + " " + root.view.rankValue
                Text {
                    text: root.view.ratingLabel
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontCaption
                    font.weight: Font.Bold
                    font.letterSpacing: Theme.trackingCaption
                }
                Text {
                    objectName: "rankValue"
                    text: root.view.rankValue
                    color: Theme.textPrimary
                    font.pixelSize: Theme.fontFigure
                    font.weight: Font.Bold
                }
            }

            Column {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: Theme.space4
                anchors.bottomMargin: Theme.space4
                spacing: Theme.space0
                Accessible.role: Accessible.StaticText
                Accessible.name: root.view.nextRankLabel + " " + root.view.toNextRank
                Text {
                    anchors.right: parent.right
                    text: root.view.nextRankLabel
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontCaption
                    font.weight: Font.Bold
                    font.letterSpacing: Theme.trackingCaption
                }
                Text {
                    anchors.right: parent.right
                    text: root.view.toNextRank
                    color: Theme.brass
                    font.pixelSize: Theme.fontHeadline
                    font.weight: Font.Bold
                }
            }
        }

        Grid {
            id: grid
            width: parent.width
            columns: 2
            columnSpacing: Theme.space2
            rowSpacing: Theme.space2
            readonly property real tileWidth: (width - columnSpacing) / 2
            readonly property real tileHeight: Theme.statTileHeight

            StatTile { objectName: "pprTile"; width: grid.tileWidth; height: grid.tileHeight; caption: root.view.pprLabel; value: root.view.ppr }
            StatTile { objectName: "mprTile"; width: grid.tileWidth; height: grid.tileHeight; caption: root.view.mprLabel; value: root.view.mpr }
            StatTile { width: grid.tileWidth; height: grid.tileHeight; caption: root.view.countUpLabel; value: root.view.countUp }
            StatTile { width: grid.tileWidth; height: grid.tileHeight; caption: root.view.crCountUpLabel; value: root.view.crCountUp }
            StatTile { width: grid.tileWidth; height: grid.tileHeight; caption: root.view.halfItLabel; value: root.view.halfIt }
            StatTile { width: grid.tileWidth; height: grid.tileHeight; caption: root.view.onlineLabel; value: root.view.onlinePlays }
            StatTile { width: grid.tileWidth; height: grid.tileHeight; caption: root.view.bullLabel; value: root.view.bullCount }
            StatTile { width: grid.tileWidth; height: grid.tileHeight; caption: root.view.dBullLabel; value: root.view.dBullCount }
        }

        // Friends: the heart beats once for each friend request and opens the friend list.
        ButtonBase {
            id: heartButton
            objectName: "heartButton"
            visible: root.view.friendsShown
            width: parent.width
            height: Theme.friendsRowHeight
            focusRadius: Theme.radiusMedium
            accessibleName: root.view.friendsLabel + " " + root.view.friendCount
            onClicked: root.view.invoke("heart")

            Rectangle {
                anchors.fill: parent
                radius: Theme.radiusMedium
                color: heartButton.pressed ? Theme.surfaceHigh : Theme.surface
                border.color: Theme.outline
                border.width: Theme.hairline
            }

            Text {
                id: heart
                anchors.left: parent.left
                anchors.leftMargin: Theme.space4
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2665"
                color: Theme.primary
                font.pixelSize: Theme.fontGlyph
                property real beats: root.view.heartBeats
                onBeatsChanged: beat.restart()
                SequentialAnimation {
                    id: beat
                    NumberAnimation { target: heart; property: "scale"; to: 1.45; duration: 140; easing.type: Easing.OutQuad }
                    NumberAnimation { target: heart; property: "scale"; to: 1.0; duration: 260; easing.type: Easing.OutBack }
                }
            }
            Text {
                anchors.left: heart.right
                anchors.leftMargin: Theme.space3
                anchors.verticalCenter: parent.verticalCenter
                text: root.view.friendsLabel
                color: Theme.textSecondary
                font.pixelSize: Theme.fontLabel
                font.weight: Font.Bold
            }
            Text {
                objectName: "friendCount"
                anchors.right: parent.right
                anchors.rightMargin: Theme.space4
                anchors.verticalCenter: parent.verticalCenter
                text: root.view.friendCount
                color: Theme.textPrimary
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Bold
            }
        }
    }
}
