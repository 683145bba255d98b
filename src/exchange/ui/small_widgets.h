#pragma once
// The few control kinds the pages need beyond plain Qt widgets: buttons and check boxes whose
// captions wrap inside their designed size, a combo box that announces its list before it drops
// down, picture buttons with a normal and a selected picture, and hyperlink labels.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

namespace tabulon::ui {

class WrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrapButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

class WrapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrapCheckBox(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;
};

// Makes combo's drop-down list at least as wide as its longest entry, so a long sheet or column
// name shows whole in a combo kept to its designed width.
void fit_list_width(QComboBox* combo);

// A combo box that emits popup_about_to_show() just before its list opens, so a handler can
// refill the list from the current state; the list is then as wide as its longest entry.
class DropDownCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void popup_about_to_show();
};

// A button drawn with one of two pictures: the normal one, or the selected one while its
// selected state is set. The state changes only when the program sets it.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(QPixmap normal, QPixmap selected, QWidget* parent = nullptr);
    bool is_selected() const { return selected_; }
    void set_selected(bool on);
    QSize sizeHint() const override { return normal_.deviceIndependentSize().toSize(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap normal_;
    QPixmap selected_picture_;
    bool selected_ = false;
};

// A tab control with compact page headers (20 pixels) whose page area can be told before it is first shown, so that controls can be
// placed on its pages by positions measured from the tab control's own corner.
class DesignTab : public QTabWidget {
    Q_OBJECT
public:
    explicit DesignTab(QWidget* parent = nullptr);
    // The top left corner of the page area, in the tab control's coordinates, at its current size.
    // Before the first showing this is the style's estimate; controls placed with
    // place_on_page() are moved to their designed place again once the pages are laid out.
    QPoint page_offset() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_page_controls();
};

// Puts control, a child of a page of a DesignTab or of any other widget, at its designed
// geometry: measured from the tab control's corner for a tab page, else from the parent.
void place_on_page(QWidget* control, QRect design_geometry);

// A label that looks like a web link and opens its address through the platform services.
class HyperlinkLabel : public QLabel {
    Q_OBJECT
public:
    HyperlinkLabel(const QString& caption, QString address, QWidget* parent = nullptr);
    const QString& address() const { return address_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString address_;
};

}  // namespace tabulon::ui
