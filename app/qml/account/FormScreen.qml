import QtQuick
import TorvCard.Common

// The frame of the account forms: the backdrop, the form under the header in a column that
// scrolls when the keyboard or a long language needs it, or (`panel`) a card over a dimmed
// screen. The keyboard works the form: Tab walks the fields and buttons in order, Enter in a
// field or on the form sends it (`submitted`, the same as the main button), and in a panel
// Escape is `cancelled` (a full screen's Escape is the header's back).
Item {
    id: root
    default property alias content: form.data
    property bool panel: false
    // What Enter does, so it matches the main button: false while that button is off.
    property bool canSubmit: true
    signal submitted()
    signal cancelled()

    function submit() {
        if (root.canSubmit) root.submitted();
    }

    anchors.fill: parent
    focus: true
    // The form has the keyboard when it opens (the host places it in the window after it is
    // made), so Tab starts at its first field and Enter sends it.
    Component.onCompleted: Qt.callLater(() => { if (root.visible) root.forceActiveFocus() })
    // And gets it back when a dialog or panel over it closes and leaves the keyboard to nobody.
    Window.onActiveFocusItemChanged: {
        const now = Window.activeFocusItem;
        if (!root.panel && root.visible && (now === null || now === Window.contentItem)) Qt.callLater(() => {
            const later = Window.activeFocusItem;
            if (root.visible && (later === null || later === Window.contentItem)) root.forceActiveFocus();
        })
    }
    // From the form itself Tab goes to its first field (Qt's chain would step past the form's
    // own children to the header); from a field, Qt's chain goes on in order.
    function firstStop(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            if (!child.visible || !child.enabled) continue;
            if (child.activeFocusOnTab) return child;
            const inner = root.firstStop(child);
            if (inner) return inner;
        }
        return null;
    }
    Keys.onTabPressed: (event) => {
        const first = root.activeFocus ? root.firstStop(form) : null;
        if (first) first.forceActiveFocus(Qt.TabFocusReason);
        else event.accepted = false;
    }
    Keys.onReturnPressed: root.submit()
    Keys.onEnterPressed: root.submit()
    Keys.onShortcutOverride: (event) => event.accepted = root.panel && event.key === Qt.Key_Escape
    Keys.onEscapePressed: if (root.panel) root.cancelled()

    ScreenBackground { visible: !root.panel }

    Rectangle {
        anchors.fill: parent
        visible: root.panel
        color: Theme.scrim
        // Taps beside the panel stay here, so the form below does not take them.
        MouseArea { anchors.fill: parent }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.topMargin: root.panel ? 0 : Theme.safeTop + Theme.headerHeight
        visible: !root.panel
        contentHeight: form.implicitHeight + 2 * Theme.space6
        boundsBehavior: Flickable.StopAtBounds
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.space5
        height: form.implicitHeight + 2 * Theme.space5
        visible: root.panel
        radius: Theme.radiusLarge
        color: Theme.backgroundRaised
        border.color: Theme.outline
        border.width: Theme.hairline
        // Taps on the card are the card's.
        MouseArea { anchors.fill: parent }
    }

    Column {
        id: form
        parent: root.panel ? card : scroller.contentItem
        x: root.panel ? Theme.space5 : Theme.screenMargin
        y: root.panel ? Theme.space5 : Theme.space6
        width: root.panel ? card.width - 2 * Theme.space5 : root.width - 2 * Theme.screenMargin
        spacing: root.panel ? Theme.space4 : Theme.space5
    }
}
