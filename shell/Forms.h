// SPDX-License-Identifier: MIT
#pragma once
// TForm: the base of the program's windows.
//
// A form is built from its stored layout (a Qt Designer file compiled into
// the form's class): the derived class runs the layout's setupUi on itself,
// then binds its fields to the controls and its published methods to the
// controls' events by name, and calls Loaded() to put the window and its
// labels as the layout says:
//
//   TForm1::TForm1() {
//     Ui::TFORM1().setupUi(this);
//     BindControl(Button1, "Button1");
//     BindEvents<TForm1>({{"Button1Click", &TForm1::Button1Click}});
//     Loaded();
//   }
//
// The layout stores the client area's screen position as the form's
// properties "Left" and "Top" and a control's click handler as its property
// "OnClick", the name of a published method. A click reaches the method
// through Application->DeliverMessage, so a failure escaping it never
// unwinds through Qt.
//
// Closing the main form ends the application: the close request is refused
// and the application is told to end; the window stays until the
// application object destroys it.

#include <QAbstractButton>
#include <QWidget>
#include <initializer_list>
#include <string>

#include "Application.h"
#include "Exceptions.h"

class TForm : public QWidget {
  Q_OBJECT

 public:
  explicit TForm(QWidget* Parent = nullptr);

 protected:
  template <class Form>
  struct TPublishedMethod {
    const char* Name;
    void (Form::*Method)(QObject* Sender);
  };

  // Stores the control named Name into Field; the construction fails if
  // the layout has no control of that name and class.
  template <class Control>
  void BindControl(Control*& Field, const char* Name);

  // Connects every control whose "OnClick" names one of Methods.
  template <class Form>
  void BindEvents(std::initializer_list<TPublishedMethod<Form>> Methods);

  // Finishes the construction from the layout: places the client area at
  // the stored screen position and sizes the labels to their captions.
  void Loaded();

  void closeEvent(QCloseEvent* Event) override;
};

template <class Control>
void TForm::BindControl(Control*& Field, const char* Name) {
  Field = findChild<Control*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
  if (!Field)
    throw Exception(std::string("Control ") + Name + " not found in the layout of " +
                    metaObject()->className());
}

template <class Form>
void TForm::BindEvents(std::initializer_list<TPublishedMethod<Form>> Methods) {
  for (QAbstractButton* Control : findChildren<QAbstractButton*>()) {
    const QVariant Handler = Control->property("OnClick");
    if (!Handler.isValid()) continue;
    const std::string Name = Handler.toString().toStdString();
    const TPublishedMethod<Form>* Found = nullptr;
    for (const auto& M : Methods)
      if (Name == M.Name) Found = &M;
    if (!Found) throw Exception("Method " + Name + " not found in " + metaObject()->className());
    Form* Self = static_cast<Form*>(this);
    auto Method = Found->Method;
    connect(Control, &QAbstractButton::clicked, this, [Self, Method, Control] {
      Application->DeliverMessage([&] { (Self->*Method)(Control); });
    });
  }
}
