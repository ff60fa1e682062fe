import QtQuick
import TorvCard.Common

// A player's card, drawn from the card fields a screen's state carries (PlayerCardView):
// background photo, card colour rim, icon, flag, name and id, rank badge on its two-colour
// gradient, the rating with its meter, the three averages and the counts. Pictures not there
// yet show a turning spinner.
Rectangle {
    id: root
    property var view
    implicitHeight: width * 0.63
    radius: Theme.radiusMedium
    clip: true
    color: Theme.surface
    border.width: root.view && root.view.cardColor.a > 0 ? Theme.strokeSelected : 0
    border.color: root.view ? root.view.cardColor : "transparent"

    component TurningSpinner: Spinner {
        RotationAnimator on rotation {
            from: 0; to: -360; duration: 2000; loops: Animation.Infinite
            running: parent ? parent.visible : false
        }
    }

    // Drawn once there is a state to draw (a card alone has nothing to show).
    Loader {
        anchors.fill: parent
        active: !!root.view
        sourceComponent: Item {
            Image {
                anchors.fill: parent
                anchors.margins: root.border.width
                source: root.view.cardBackground
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: width * 2
                asynchronous: true
            }
            TurningSpinner {
                anchors.centerIn: parent
                width: Theme.spinnerMedium
                height: Theme.spinnerMedium
                visible: root.view.cardBackgroundLoading
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: root.border.width
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Theme.scrimLight }
                    GradientStop { position: 0.45; color: "transparent" }
                    GradientStop { position: 1.0; color: Theme.imageShade }
                }
            }

            // Icon, name and id at the top left; the flag at the top right.
            Row {
                id: topRow
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.right: flag.left
                anchors.margins: Theme.space3
                spacing: Theme.space3
                Item {
                    width: Theme.avatarSize
                    height: Theme.avatarSize
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: Theme.avatarWell
                        border.width: Theme.strokeOutline
                        border.color: Theme.rim
                    }
                    Image {
                        anchors.fill: parent
                        anchors.margins: Theme.space0
                        source: root.view.cardIcon
                        fillMode: Image.PreserveAspectCrop
                        sourceSize.width: width * 2
                        visible: !root.view.cardIconLoading
                    }
                    TurningSpinner {
                        anchors.centerIn: parent
                        width: Theme.spinnerSmall
                        height: Theme.spinnerSmall
                        visible: root.view.cardIconLoading
                    }
                }
                Column {
                    width: topRow.width - Theme.avatarSize - topRow.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width
                        text: root.view.cardName
                        color: Theme.textOnImage
                        font.pixelSize: Theme.fontHeadline
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        text: root.view.cardTorvId
                        color: Theme.cream
                        font.pixelSize: Theme.fontSmall
                        elide: Text.ElideRight
                    }
                }
            }
            Image {
                id: flag
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: Theme.space3
                width: Theme.iconSize * 1.5
                height: width
                source: root.view.cardFlag
                fillMode: Image.PreserveAspectFit
                sourceSize.width: width * 2
            }

            // Rank badge with the rating and its meter.
            Row {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: averages.top
                anchors.margins: Theme.space3
                spacing: Theme.space3
                Rectangle {
                    width: Theme.rankBadgeWidth * 0.7
                    height: Theme.rankBadgeHeight * 0.7
                    radius: Theme.radiusSmall
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: root.view.cardRankStart }
                        GradientStop { position: 1.0; color: root.view.cardRankEnd }
                    }
                    border.width: Theme.hairline
                    border.color: Theme.rim
                    Text {
                        anchors.centerIn: parent
                        text: root.view.cardRankText
                        color: Theme.textOnImage
                        font.pixelSize: Theme.fontHeadline
                        font.weight: Font.Black
                    }
                }
                Column {
                    width: parent.width - Theme.rankBadgeWidth * 0.7 - parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.space1
                    Row {
                        spacing: Theme.space2
                        Text { text: root.view.cardRatingLabel; color: Theme.cream; font.pixelSize: Theme.fontCaption; anchors.baseline: rating.baseline }
                        Text { id: rating; text: root.view.cardRatingText; color: Theme.textOnImage; font.pixelSize: Theme.fontLabel; font.weight: Font.Bold }
                    }
                    Rectangle {
                        width: parent.width
                        height: Theme.space1 + Theme.space0
                        radius: height / 2
                        color: Theme.rim
                        Rectangle {
                            width: parent.width * Math.max(0, Math.min(1, root.view.cardRatingFill))
                            height: parent.height
                            radius: height / 2
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0.0; color: root.view.cardRankStart }
                                GradientStop { position: 1.0; color: root.view.cardRankEnd }
                            }
                        }
                    }
                }
            }

            // The averages and the counts along the bottom.
            Row {
                id: averages
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: Theme.space3
                Repeater {
                    id: figures
                    model: [
                        { label: root.view.cardZeroOneLabel, value: root.view.cardZeroOne },
                        { label: root.view.cardCricketLabel, value: root.view.cardCricket },
                        { label: root.view.cardCountUpLabel, value: root.view.cardCountUp },
                        { label: root.view.cardFriendsLabel, value: root.view.cardFriendCount }
                    ].concat(root.view.cardPlaysShown ? [{ label: root.view.cardPlaysLabel, value: root.view.cardPlayCount }] : [])
                    Column {
                        required property var modelData
                        width: averages.width / figures.count
                        Text { width: parent.width; text: modelData.value; color: Theme.textOnImage; font.pixelSize: Theme.fontBody; font.weight: Font.Bold; horizontalAlignment: Text.AlignHCenter; elide: Text.ElideRight }
                        Text { width: parent.width; text: modelData.label; color: Theme.cream; font.pixelSize: Theme.fontCaption; horizontalAlignment: Text.AlignHCenter; elide: Text.ElideRight }
                    }
                }
            }
        }
    }
}
