# Display geometry: row arithmetic, BuildGeometry and DrawRows.
