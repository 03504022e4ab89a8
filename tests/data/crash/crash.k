*KEYWORD
*TITLE
sled test, hand-written
*CONTROL_TERMINATION
     0.120         0       0.0       0.0       0.0
*CONTROL_TIMESTEP
       0.0      0.90         0       0.0 -1.00E-06
*CONTROL_DYNAMIC_RELAXATION
       200     0.002     0.990    1.0E20
*CONTROL_SUBCYCLE_4_16
*DATABASE_GLSTAT
   1.0E-04         1
*DATABASE_BINARY_D3PLOT
   1.0E-03
*DATABASE_HISTORY_NODE_ID
       501head node
         3
*DATABASE_CROSS_SECTION_PLANE
         2       0.0       0.0       5.0       0.0       0.0       6.0       0.0
       1.0       0.0       0.0
*DATABASE_CROSS_SECTION_SET_ID
        77B-pillar section
        11         0         0         0         0         0
*NODE
       1             0.0             0.0             0.0
       2            10.0             0.0             0.0
       3            10.0            10.0             0.0
       4             0.0            10.0             0.0
       5             0.0             0.0             5.0
       6            10.0             0.0             5.0
       7            10.0            10.0             5.0
       8             0.0            10.0             5.0
       9             5.0             5.0            10.0
      10             5.0             5.0            12.0
*SET_NODE_LIST
        11
         1         2         3         4
*PART
lower plate
         1         1         1
upper plate
         2         1         1
*SECTION_SHELL
         1         2
       1.5       1.5       1.5       1.5
*MAT_ELASTIC
         1   7.85E-9  210000.0       0.3
*ELEMENT_SHELL
       1       1       1       2       3       4
       2       2       5       6       7       8
*CONTACT_AUTOMATIC_SURFACE_TO_SURFACE_ID
        21plates
         1         2         3         3
       0.2       0.1
       1.0       1.0
*CONTACT_AUTOMATIC_SINGLE_SURFACE_MPP
         1
         0         0
         1         0         0         0
       0.3
*CONTACT_AUTOMATIC_NODES_TO_SURFACE_TITLE
        23nodes on upper
         1         2         3         3
       0.0       0.0
       1.0       1.0
*CONSTRAINED_JOINT_REVOLUTE_ID
        31hinge
         1         2         5         6
*CONSTRAINED_SPOTWELD
         1         5
         2         6
         3         7
*CONSTRAINED_SPOTWELD_ID
        44
         4         8
*CONSTRAINED_NODAL_RIGID_BODY
         1         0        11
*BOUNDARY_PRESCRIBED_MOTION_NODE
         9         3         0         1       1.0         0    1.0E28
        10         3         0         1       2.0
*BOUNDARY_SPC_NODE
         1         0         1         1         1         0         0         0
*DEFINE_CURVE
         1
       0.0       0.0
       1.0       1.0
*LOAD_SEGMENT
         1       1.0       0.0         1         2         3         4
*LOAD_SEGMENT_SET_ID
        55door load
        12         1       0.5
*SET_SEGMENT
        12
         5         6         7         8
*AIRBAG_SIMPLE_AIRBAG_MODEL
        13         1         0       1.0       1.0       0.0       0.0       0.0
    1000.0    1400.0     300.0         1       0.7      10.0       0.1    1.2E-9
*SET_PART_LIST
        13
         2
*SENSOR_CONTROL
        61   CONTACT        21         0         0         0
        ON
*END
