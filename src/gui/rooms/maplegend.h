#pragma once

#include <QWidget>

namespace gvt {

// What the map's colours and mouse actions mean.
class MapLegend : public QWidget {
    Q_OBJECT
  public:
    explicit MapLegend(QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace gvt
