/*
 * Mirrors one view state into a QML property map and carries QML's taps and edits back. The
 * constructor copies the fields, makes a model per list and only then subscribes; from there
 * OnChange passes a notice to SetField or to the named list's model. invoke and updateValue go the
 * other way, after telling the frame driver of the input. Detach ends both directions and must run
 * before the state is destroyed, since mState is a plain pointer.
 */
#include "bridge/state_object.h"

#include <QDebug>

#include "bridge/frame_driver.h"
#include "bridge/image_provider.h"
#include "bridge/item_list_model.h"
#include "bridge/value_convert.h"
#include "base/log.h"

namespace torv::shell {

StateObject::StateObject(ui::ViewState& state, ImageProvider* images, QObject* parent)
    : QQmlPropertyMap(this, parent),
      mState(&state),
      mImages(images),
      mComponent(QString::fromStdString(state.Component())) {
  for (const auto& name : state.FieldNames()) SetField(name);
  for (const auto& name : state.ListNames()) {
    auto* model = new ItemListModel(*state.List(name), images, this);
    mLists.emplace(name, model);
    insert(QString::fromStdString(name), QVariant::fromValue<QObject*>(model));
  }
  mSubscription = state.Subscribe([this](const ui::ViewChange& change) { OnChange(change); });
}

StateObject::~StateObject() { Detach(); }

void StateObject::Detach() {
  if (!mState) return;
  // Notices stop first, so none can reach a model that is being emptied.
  mSubscription.Dispose();
  for (auto& [name, model] : mLists) model->Detach();
  if (mImages) {
    for (auto& [name, url] : mImageUrls) mImages->Release(url);
  }
  mImageUrls.clear();
  mState = nullptr;
}

ItemListModel* StateObject::ListModel(const std::string& name) const {
  auto it = mLists.find(name);
  return it == mLists.end() ? nullptr : it->second;
}

void StateObject::SetField(const std::string& name) {
  QVariant value = ToQml(mState->Get(name), mImages);
  if (mState->KindOf(name) == ui::FieldKind::Image) {
    // Acquire the new picture before releasing the old one, so the same picture stays put.
    auto& url = mImageUrls[name];
    if (mImages && !url.isEmpty()) mImages->Release(url);
    url = value.toString();
  }
  insert(QString::fromStdString(name), value);
}

void StateObject::OnChange(const ui::ViewChange& change) {
  if (!mState) return;
  if (change.kind == ui::ViewChange::Kind::Field) {
    SetField(std::string(change.name));
    return;
  }
  if (auto* model = ListModel(std::string(change.name))) model->Apply(change);
}

bool StateObject::invoke(const QString& action, const QVariantList& args) {
  // A tap on a screen that is going away finds nothing to do; that is not a mistake.
  if (!mState) return false;
  FrameDriver::NoteInput();
  std::string name = action.toStdString();
  ui::Args converted = ArgsFromQml(args);
  if (auto problem = mState->CheckInvoke(name, converted)) {
    Log::w(*problem);
    qWarning().noquote() << QString::fromStdString(*problem);
    return false;
  }
  // Nothing of this object is read after the call, as the action may withdraw the state and detach
  // this mirror.
  return mState->Invoke(name, converted);
}

// What this returns is what the map stores, so returning the present value undoes a refused edit.
QVariant StateObject::updateValue(const QString& key, const QVariant& input) {
  if (!mState) return value(key);
  FrameDriver::NoteInput();
  std::string name = key.toStdString();
  if (!mState->HasField(name)) {
    Log::w(mComponent.toStdString() + ": QML wrote to unknown field " + name);
    return value(key);
  }
  ui::Value incoming = FromQml(input);
  // A text field typed into arrives as a string; numbers typed into a text field are text too.
  if (mState->KindOf(name) == ui::FieldKind::Text && !std::holds_alternative<std::string>(incoming)) {
    // FromQml turns an Int 42 into the double 42.0, so the text is taken from the original input
    // instead and reads "42".
    incoming = input.toString().toStdString();
  }
  if (!mState->AcceptInput(name, incoming)) return value(key);
  // No provider is passed, so this read adds no user to a picture's count.
  return ToQml(mState->Get(name), nullptr);
}

}  // namespace torv::shell
