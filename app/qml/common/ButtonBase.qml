import QtQuick

// What every control a person taps is made of: it takes the tap, the keyboard (Tab reaches
// it, Enter, Return and Space press it) and a screen reader's press, and tells the reader its
// role and name. A control draws itself over it and names itself with `text` (or
// `accessibleName` when its text is no good name, or it has none).
Item {
    id: root
    property string text
    property string accessibleName: root.text
    property int accessibleRole: Accessible.Button
    // Where the focus ring bends; a pill passes height / 2.
    property real focusRadius: Theme.radiusSmall
    readonly property alias pressed: tap.pressed
    signal clicked()

    function activate() {
        if (root.enabled && root.visible) root.clicked();
    }

    activeFocusOnTab: root.enabled && root.visible
    Accessible.role: root.accessibleRole
    Accessible.name: root.accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: root.activate()
    Keys.onReturnPressed: root.activate()
    Keys.onEnterPressed: root.activate()
    Keys.onSpacePressed: root.activate()

    // Drawn under the control, so only its rim shows around it.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -Theme.focusGap
        radius: root.focusRadius + Theme.focusGap
        color: "transparent"
        border.width: Theme.focusRing
        border.color: Theme.brass
        visible: root.activeFocus
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        enabled: root.enabled
        onClicked: root.activate()
    }
}
