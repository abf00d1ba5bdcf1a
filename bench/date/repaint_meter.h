// Time from a key sent to a widget until the widget (or one of its children) has painted.
#pragma once

#include <chrono>
#include <vector>

#include <QObject>
#include <Qt>

class QWidget;

class RepaintMeter : public QObject {
public:
    explicit RepaintMeter(QWidget& watched);
    ~RepaintMeter() override;

    // Sends the key to the widget with the focus and returns the microseconds until the next
    // paint of the watched widget or its children (-1 when none came within a second).
    double KeyToPaint(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});

    static double Median(std::vector<double> values);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QWidget& m_watched;
    bool m_painted = false;
};
