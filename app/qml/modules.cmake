# The app's QML feature modules, one folder below app/qml each. The folder `chat` becomes the
# module TorvCard.Chat; every .qml file in it belongs to the module (one starting with
# "pragma Singleton" is a singleton) and every module but Common imports Common. From this
# list app/CMakeLists.txt makes the modules, links their plugins into the shell and writes the
# plugin imports the shell compiles, so a new feature folder is one more line here.
set(TORV_QML_FEATURES
  common
  frame
  start
  account
  dashboard
  playdata
  player
  shop
  social
  entry
  main
)
