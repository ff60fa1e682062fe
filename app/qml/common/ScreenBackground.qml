import QtQuick

// The backdrop every full screen shares: ink gradient with a faint glow from the top.
Rectangle {
    anchors.fill: parent
    gradient: Gradient {
        GradientStop { position: 0.0; color: Theme.backdropTop }
        GradientStop { position: 0.45; color: Theme.background }
        GradientStop { position: 1.0; color: Theme.backdropBottom }
    }
}
