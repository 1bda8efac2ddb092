# Device, text renderer, frame composition, matrices and label layout.
